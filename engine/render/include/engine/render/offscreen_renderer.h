#pragma once
// A software back end: rasterizes the draw list into an RGBA frame in memory, for screenshots,
// headless runs and tests. Nearest-texel sampling, straight-alpha "over" blending, colour
// multiply, rotation about the quad's pivot, source rectangles, flips, clip rectangles and lines
// one pixel wide, matching what the SDL back end draws.
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace engine {

class OffscreenRenderer : public RenderBackend {
 public:
  OffscreenRenderer(int width, int height);

  void Present(const DrawList& list) override;
  void Resize(int width, int height);

  int width() const { return frame_.width; }
  int height() const { return frame_.height; }
  // (0, 0) is the bottom-left pixel, as in the draw list; outside the frame gives Color::Clear().
  Color GetPixel(int x, int y) const;
  // The last frame, rows from the top.
  const Image& frame() const { return frame_; }
  std::uint64_t framesPresented() const { return framesPresented_; }

  // Writes the last frame as PNG; false (and an error in the log) when it cannot.
  bool SavePng(const std::string& path) const;

 private:
  void Fill(Color c);
  void DrawQuad(const engine::DrawQuad& q);
  void DrawLine(Vec2 from, Vec2 to, Color c);
  void Blend(int x, int y, float r, float g, float b, float a);

  Image frame_{};
  std::uint64_t framesPresented_ = 0;
};

}  // namespace engine
