#pragma once
// Turns a frame's draw list into pixels: the SDL window renderer, the offscreen software
// rasterizer, or nothing at all (no back end set).
#include "engine/render/draw_list.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Present(const DrawList& list) = 0;
  // The frame presented last, asked for again because no new one is due yet: presented again
  // unless the back end says otherwise (a window without vsync has it on show already).
  virtual void PresentAgain(const DrawList& list) { Present(list); }
};

}  // namespace engine
