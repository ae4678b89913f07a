#pragma once
// Turns a frame's draw list into pixels: the SDL window renderer, the offscreen software
// rasterizer, or nothing at all (no back end set).
#include "engine/render/draw_list.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Present(const DrawList& list) = 0;
};

}  // namespace engine
