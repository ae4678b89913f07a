/*
 * Spreads each visible source pixel's alpha over its surroundings into a coverage map, then blends
 * the source over that tinted coverage into a new, larger image.
 */
#include "engine/render/outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

Image Outlined(const Image& source, int width, Rgba8 colour) {
  if (source.Empty() || width <= 0) return source;
  // A margin of `width` on every side keeps the spread below inside `cover` without bounds checks.
  const int w = source.width + 2 * width, h = source.height + 2 * width;
  // The outline's coverage: the strongest source alpha within `width` pixels, fading over the
  // last pixel so the edge is smooth.
  std::vector<float> cover(static_cast<std::size_t>(w) * h, 0.0f);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      float a = source.At(x, y).a / 255.0f;
      if (a <= 0) continue;
      for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx) {
          float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // With width 2, distance 1 gives 1, distance 2 gives 0.5 and the corner at 2.83 gives 0.
          float falloff = std::clamp(static_cast<float>(width) + 0.5f - d, 0.0f, 1.0f);
          if (falloff <= 0) continue;
          float& c = cover[static_cast<std::size_t>(y + width + dy) * w + (x + width + dx)];
          c = std::max(c, a * falloff);
        }
    }
  Image out(w, h);
  const float ca = colour.a / 255.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float oa = cover[static_cast<std::size_t>(y) * w + x] * ca;
      // In the margin these coordinates lie outside the source, so At has to accept them.
      Rgba8 s = source.At(x - width, y - width);
      float sa = s.a / 255.0f;
      float a = sa + oa * (1 - sa);
      if (a <= 0) continue;
      auto mix = [&](std::uint8_t sc, std::uint8_t oc) {
        // Dividing by `a` returns the weighted sum to straight alpha; the skip above keeps it
        // nonzero.
        return static_cast<std::uint8_t>(std::lround((sc * sa + oc * oa * (1 - sa)) / a));
      };
      out.Set(x, y,
              {mix(s.r, colour.r), mix(s.g, colour.g), mix(s.b, colour.b),
               static_cast<std::uint8_t>(std::lround(a * 255))});
    }
  return out;
}

}  // namespace engine
