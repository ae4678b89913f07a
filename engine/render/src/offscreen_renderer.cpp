/*
 * Draws a DrawList in software into an RGBA frame held in memory. The frame is cut into bands of
 * rows; each band runs the whole command list in order but writes its own rows alone, so several
 * threads can share the frame without locking its pixels. Present hands the bands to the workers,
 * or draws one full-height band itself when there are none. Coordinates count rows from the bottom
 * while the bytes are stored top row first, hence the repeated height - 1 - y. Resizing or
 * changing the thread count belongs between frames, not during Present.
 */
#include "engine/render/offscreen_renderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/image_decode.h"

namespace engine {
namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
constexpr float kInv255 = 1.0f / 255.0f;

// Liang-Barsky: trims the segment to the rectangle; false when nothing of it is inside.
bool ClipSegment(Vec2& a, Vec2& b, float w, float h) {
  float t0 = 0, t1 = 1;
  Vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x, w - a.x, a.y, h - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    float t = q[k] / p[k];
    // A negative p enters the rectangle at t, a positive one leaves it. For w = 100, a segment
    // from x = -50 to 50 has p = -100 and q = -50 at the left edge, so t0 = 0.5 and it starts at x
    // = 0.
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  Vec2 start = a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}
}  // namespace

// Threads that each draw one band of the frame, started once and woken for every frame.
struct OffscreenRenderer::Workers {
  explicit Workers(OffscreenRenderer& owner, int count) : owner(owner) {
    // The calling thread draws band 0, so count - 1 threads are started. They sleep until the
    // first Draw changes generation, by which time the vector that count() reads is complete.
    for (int k = 1; k < count; ++k) threads.emplace_back([this, k] { Run(k); });
  }
  ~Workers() {
    {
      // Set under the mutex, or a thread between its test and its sleep could miss the wake-up and
      // join would wait for ever.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
  }
  int count() const { return static_cast<int>(threads.size()) + 1; }
  Band BandOf(int k) const {
    const int h = owner.frame_.height, n = count();
    // Neighbours share their boundary, so no row is missed or drawn twice: 10 rows in 3 bands give
    // 0-3, 3-6 and 6-10, the end being exclusive.
    return {h * k / n, h * (k + 1) / n};
  }
  void Draw(const DrawList& frameList) {
    {
      std::lock_guard lock(mutex);
      list = &frameList;
      pending = static_cast<int>(threads.size());
      ++generation;
    }
    wake.notify_all();
    owner.DrawBand(frameList, BandOf(0));
    std::unique_lock lock(mutex);
    // The list is borrowed, so Draw must not return while a worker may still read it.
    done.wait(lock, [&] { return pending == 0; });
  }
  void Run(int k) {
    std::uint64_t seen = 0;
    while (true) {
      const DrawList* work = nullptr;
      {
        std::unique_lock lock(mutex);
        // Comparing generations, not a flag, lets each thread take a frame once and go back to
        // sleep, and guards against wake-ups without work.
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) return;
        seen = generation;
        work = list;
      }
      owner.DrawBand(*work, BandOf(k));
      std::lock_guard lock(mutex);
      if (--pending == 0) done.notify_one();
    }
  }

  OffscreenRenderer& owner;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable wake, done;
  const DrawList* list = nullptr;
  std::uint64_t generation = 0;
  int pending = 0;
  bool stopping = false;
};

OffscreenRenderer::OffscreenRenderer(int width, int height) { Resize(width, height); }

OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::SetThreads(int threads) {
  workers_.reset();
  if (threads > 1) workers_ = std::make_unique<Workers>(*this, threads);
}

void OffscreenRenderer::Resize(int width, int height) {
  frame_.width = std::max(0, width);
  frame_.height = std::max(0, height);
  frame_.rgba.assign(
      static_cast<std::size_t>(frame_.width) * static_cast<std::size_t>(frame_.height) * 4, 0);
}

Color OffscreenRenderer::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return Color::Clear();
  std::size_t i = (static_cast<std::size_t>(frame_.height - 1 - y) * frame_.width + x) * 4;
  const auto& p = frame_.rgba;
  return {p[i] * kInv255, p[i + 1] * kInv255, p[i + 2] * kInv255, p[i + 3] * kInv255};
}

bool OffscreenRenderer::SavePng(const std::string& path) const {
  std::string error;
  if (engine::SavePng(frame_, path, &error)) return true;
  Log::Error("OffscreenRenderer | SavePng | " + error);
  return false;
}

void OffscreenRenderer::Present(const DrawList& list) {
  if (workers_)
    workers_->Draw(list);
  else
    DrawBand(list, {0, frame_.height});
  ++framesPresented_;
}

void OffscreenRenderer::DrawBand(const DrawList& list, Band band) {
  Fill(list.background(), band);
  const std::size_t end = list.pictureEnd();
  for (std::size_t k = 0; k < end; ++k) {
    const DrawCommand& cmd = list.commands()[k];
    if (cmd.kind == DrawCommand::Kind::Quad)
      DrawQuad(cmd.quad, band);
    else
      DrawLine(cmd.line.from, cmd.line.to, cmd.line.color, band);
  }
}

void OffscreenRenderer::Fill(Color c, Band band) {
  const std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  // Rows from the bottom are stored from the top.
  const std::size_t row = static_cast<std::size_t>(frame_.width) * 4;
  // Top and bottom swap: band 0-3 of a 10-row frame is stored rows 7 to 9.
  const std::size_t from = static_cast<std::size_t>(frame_.height - band.y1) * row;
  const std::size_t to = static_cast<std::size_t>(frame_.height - band.y0) * row;
  for (std::size_t i = from; i < to; i += 4) std::copy_n(px, 4, &frame_.rgba[i]);
}

void OffscreenRenderer::Blend(int x, int y, float r, float g, float b, float a) {
  if (a <= 0) return;
  std::uint8_t* p =
      &frame_.rgba[(static_cast<std::size_t>(frame_.height - 1 - y) * frame_.width + x) * 4];
  float keep = 1 - a;
  // The new colour is weighted by its alpha and the stored one by the rest. White at 0.5 over
  // opaque black gives 128 in the colours and 255 in alpha.
  p[0] = ToByte(r * a + p[0] * kInv255 * keep);
  p[1] = ToByte(g * a + p[1] * kInv255 * keep);
  p[2] = ToByte(b * a + p[2] * kInv255 * keep);
  p[3] = ToByte(a + p[3] * kInv255 * keep);
}

void OffscreenRenderer::DrawQuad(const engine::DrawQuad& q, Band band) {
  const Rect& d = q.dest;
  // Written as not greater than, so that a NaN size is refused too.
  if (!(d.width > 0) || !(d.height > 0) || !std::isfinite(d.x) || !std::isfinite(d.y) ||
      !std::isfinite(d.width) || !std::isfinite(d.height) || !std::isfinite(q.rotation))
    return;
  const Texture* tex = q.texture.get();
  if (tex && (tex->destroyed() || tex->width() <= 0 || tex->height() <= 0)) return;
  Rect src = q.source;
  if (tex && (src.width <= 0 || src.height <= 0))
    src = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};

  // Pixel bounds: the rotated corners, then the frame and the clip rectangle.
  Vec2 pivotLocal{q.pivot.x * d.width, q.pivot.y * d.height};
  Vec2 pivotAt{d.x + pivotLocal.x, d.y + pivotLocal.y};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec2 corner : {Vec2{0, 0}, Vec2{d.width, 0}, Vec2{0, d.height}, Vec2{d.width, d.height}}) {
    Vec2 p = pivotAt + Rotate(corner - pivotLocal, q.rotation);
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  float limX0 = 0, limY0 = 0, limX1 = static_cast<float>(frame_.width),
        limY1 = static_cast<float>(frame_.height);
  if (q.clip) {
    if (!std::isfinite(q.clip->x) || !std::isfinite(q.clip->y) || !std::isfinite(q.clip->width) ||
        !std::isfinite(q.clip->height))
      return;
    limX0 = std::max(limX0, q.clip->x);
    limY0 = std::max(limY0, q.clip->y);
    limX1 = std::min(limX1, q.clip->x + q.clip->width);
    limY1 = std::min(limY1, q.clip->y + q.clip->height);
  }
  // Pixels whose centre lies inside both ranges; clamped as floats, as huge quads must not
  // overflow the integer conversion.
  auto pixel = [](float edge, float hi) {
    // ceil(edge - 0.5) is the first pixel whose centre is at or past the edge: 2.5 gives 2, 2.6
    // gives 3. Used for the exclusive end as well, it makes unrotated quads that share an edge
    // meet without gap or overlap.
    return static_cast<int>(std::clamp(std::ceil(edge - 0.5f), 0.0f, hi));
  };
  float fw = static_cast<float>(frame_.width), fh = static_cast<float>(frame_.height);
  int x0 = pixel(std::max(minX, limX0), fw),
      x1 = pixel(std::min(maxX, limX1), fw);  // x1, y1 exclusive
  int y0 = pixel(std::max(minY, limY0), fh), y1 = pixel(std::min(maxY, limY1), fh);
  y0 = std::max(y0, band.y0);
  y1 = std::min(y1, band.y1);
  if (x0 >= x1 || y0 >= y1) return;

  // Each pixel centre is turned back by the opposite angle, so u and v are measured in the
  // unrotated quad.
  float rad = -q.rotation * kDegToRad;
  float cs = q.rotation == 0 ? 1.0f : std::cos(rad);
  float sn = q.rotation == 0 ? 0.0f : std::sin(rad);
  const int tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
  const std::uint8_t* texels = tex ? tex->rgba().data() : nullptr;

  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f - pivotAt.x, py = y + 0.5f - pivotAt.y;
      float u = (px * cs - py * sn + pivotLocal.x) / d.width;
      float v = (px * sn + py * cs + pivotLocal.y) / d.height;
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      float r = q.color.r, g = q.color.g, b = q.color.b, a = q.color.a;
      if (texels) {
        if (q.flipX) u = 1 - u;
        if (q.flipY) v = 1 - v;
        int tx = std::clamp(static_cast<int>(std::floor(src.x + u * src.width)), 0, tw - 1);
        int ty = std::clamp(static_cast<int>(std::floor(src.y + v * src.height)), 0, th - 1);
        const std::uint8_t* t = texels + (static_cast<std::size_t>(th - 1 - ty) * tw + tx) * 4;
        r *= t[0] * kInv255;
        g *= t[1] * kInv255;
        b *= t[2] * kInv255;
        a *= t[3] * kInv255;
      }
      Blend(x, y, r, g, b, a);
    }
  }
}

void OffscreenRenderer::DrawLine(Vec2 a, Vec2 b, Color c, Band band) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return;
  // With no pixels the clamps below would have an upper bound of -1, under their lower bound.
  if (frame_.width == 0 || frame_.height == 0) return;
  float w = static_cast<float>(frame_.width), h = static_cast<float>(frame_.height);
  if (!ClipSegment(a, b, w, h)) return;
  // Bresenham over the pixels that hold the clipped ends, each pixel blended once.
  int x = std::clamp(static_cast<int>(std::floor(a.x)), 0, frame_.width - 1);
  // The clip can leave an end exactly on the far edge: y = 100 in a frame 100 high floors to 100
  // and is brought back to 99.
  int y = std::clamp(static_cast<int>(std::floor(a.y)), 0, frame_.height - 1);
  int xEnd = std::clamp(static_cast<int>(std::floor(b.x)), 0, frame_.width - 1);
  int yEnd = std::clamp(static_cast<int>(std::floor(b.y)), 0, frame_.height - 1);
  int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
  int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
  int err = dx + dy;
  while (true) {
    // Every band walks the whole line and draws just its own rows. Clipping to the band instead
    // would restart the error term and could shift pixels at the seams.
    if (y >= band.y0 && y < band.y1) Blend(x, y, c.r, c.g, c.b, c.a);
    if (x == xEnd && y == yEnd) break;
    // Both tests use the error from before either step, so a diagonal move is possible. From (0,
    // 0) to (3, 1), err starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace engine
