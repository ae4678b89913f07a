#pragma once
// A software back end: rasterizes the draw list into an RGBA frame in memory, for screenshots,
// headless runs and tests. Nearest-texel sampling, straight-alpha "over" blending, colour
// multiply, rotation about the quad's pivot, source rectangles, flips, clip rectangles and lines
// one pixel wide, matching what the SDL back end draws. It draws the picture only (what comes
// before the draw list's screen-only mark).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace engine {

class OffscreenRenderer : public RenderBackend {
 public:
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer() override;
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Draws each frame in this many bands of rows at once, one thread each (1: on the caller's
  // thread only). Every pixel comes out the same whatever the count: a recording of large frames
  // uses several.
  void SetThreads(int threads);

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
  struct Band {
    int y0, y1;  // rows from the bottom, y1 exclusive
  };
  struct Workers;
  void DrawBand(const DrawList& list, Band band);
  void Fill(Color c, Band band);
  void DrawQuad(const engine::DrawQuad& q, Band band);
  void DrawLine(Vec2 from, Vec2 to, Color c, Band band);
  void Blend(int x, int y, float r, float g, float b, float a);

  Image frame_{};
  std::uint64_t framesPresented_ = 0;
  std::unique_ptr<Workers> workers_;
};

}  // namespace engine
