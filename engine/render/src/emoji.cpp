#include "engine/render/emoji.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/text_raster.h"
#include "ttf_support.h"

namespace engine {
namespace {

// The colour emoji font has a single bitmap strike; any other size would fail to open.
constexpr int kStrike = 109;
constexpr int kMaxSize = 1024;
constexpr const char* kFontFile = "NotoColorEmoji.ttf";
constexpr const char* kFontFolder = "noto";

using ttf::FontPtr;
using ttf::SurfacePtr;
using TtfLibrary = ttf::Library;

std::string Hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Copies a surface into an Image, cropped to its visible pixels so that pictures are centred
// by what they show rather than by the font's line box.
Image CroppedImage(SDL_Surface* surface) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {};
  if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) return {};
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  int minX = rgba->w, minY = rgba->h, maxX = -1, maxY = -1;
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  Image out;
  if (maxX >= 0) {
    out = Image(maxX - minX + 1, maxY - minY + 1);
    for (int y = 0; y < out.height; ++y) {
      const uint8_t* src = pixels + static_cast<ptrdiff_t>(y + minY) * rgba->pitch + minX * 4;
      std::copy(src, src + out.width * 4, &out.rgba[static_cast<size_t>(y) * out.width * 4]);
    }
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return out;
}

// Per target pixel, the source pixels it covers and how much. The box is at least one source
// pixel wide, which averages areas when shrinking and interpolates linearly when enlarging.
struct Tap {
  int index;
  float weight;
};
std::vector<std::vector<Tap>> Taps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const float scale = static_cast<float>(from) / static_cast<float>(to);
  const float half = std::max(scale, 1.0f) * 0.5f;
  for (int i = 0; i < to; ++i) {
    const float centre = (static_cast<float>(i) + 0.5f) * scale;
    const float lo = centre - half, hi = centre + half;
    float total = 0;
    for (int s = std::max(0, static_cast<int>(std::floor(lo))); s < from && s < hi; ++s) {
      const float w = std::min(hi, s + 1.0f) - std::max(lo, static_cast<float>(s));
      if (w <= 0) continue;
      taps[i].push_back({s, w});
      total += w;
    }
    if (total <= 0) taps[i] = {{std::min(static_cast<int>(centre), from - 1), 1.0f}};
    for (Tap& t : taps[i]) t.weight /= total > 0 ? total : 1.0f;
  }
  return taps;
}

// Resamples in premultiplied space so that transparent neighbours do not darken the edges.
Image Resize(const Image& src, int w, int h) {
  const auto xs = Taps(src.width, w);
  const auto ys = Taps(src.height, h);
  std::vector<float> rows(static_cast<size_t>(w) * src.height * 4, 0.0f);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < w; ++x) {
      float* out = &rows[(static_cast<size_t>(y) * w + x) * 4];
      for (const Tap& t : xs[x]) {
        const Rgba8 p = src.At(t.index, y);
        const float a = p.a / 255.0f * t.weight;
        out[0] += p.r * a;
        out[1] += p.g * a;
        out[2] += p.b * a;
        out[3] += a;
      }
    }
  }
  Image dst(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : ys[y]) {
        const float* in = &rows[(static_cast<size_t>(t.index) * w + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += in[c] * t.weight;
      }
      if (acc[3] <= 0) continue;
      auto channel = [&](float v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v / acc[3]), 0L, 255L));
      };
      dst.Set(x, y,
              {channel(acc[0]), channel(acc[1]), channel(acc[2]),
               static_cast<uint8_t>(std::clamp(std::lround(acc[3] * 255.0f), 0L, 255L))});
    }
  }
  return dst;
}

// The picture scaled to fit a size × size square, keeping its proportions, centred.
Image FitSquare(const Image& glyph, int size) {
  const float scale =
      std::min(static_cast<float>(size) / glyph.width, static_cast<float>(size) / glyph.height);
  const int w = std::clamp(static_cast<int>(std::lround(glyph.width * scale)), 1, size);
  const int h = std::clamp(static_cast<int>(std::lround(glyph.height * scale)), 1, size);
  const Image scaled = Resize(glyph, w, h);
  Image out(size, size);
  const int ox = (size - w) / 2, oy = (size - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.Set(ox + x, oy + y, scaled.At(x, y));
  }
  return out;
}

// A disc in a colour of its own for each emoji, so that different kinds stay apart on screen
// even without the font.
Image Placeholder(std::string_view emoji, int size) {
  uint32_t hash = 2166136261u;
  for (char c : emoji) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  const float hue = static_cast<float>(hash % 360u) / 60.0f;
  const float v = 0.9f, s = 0.65f, chroma = v * s;
  const float x = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  const float m = v - chroma;
  const Rgba8 fill{static_cast<uint8_t>((r + m) * 255), static_cast<uint8_t>((g + m) * 255),
                   static_cast<uint8_t>((b + m) * 255), 255};
  Image out(size, size);
  const float centre = size * 0.5f, radius = size * 0.42f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float d = std::hypot(px + 0.5f - centre, py + 0.5f - centre);
      const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      if (cover <= 0) continue;
      Rgba8 p = fill;
      p.a = static_cast<uint8_t>(std::lround(cover * 255));
      out.Set(px, py, p);
    }
  }
  return out;
}

}  // namespace

struct EmojiRasterizer::Impl {
  TtfLibrary ttf;  // first, so that it is released after the font
  FontPtr font;
  ImageCache cache;
  std::set<std::string> warned;
  std::shared_ptr<const Image> empty = std::make_shared<const Image>();

  explicit Impl(const Options& options) : cache(options.cacheCapacity, size_t{256} << 20) {
    if (!ttf.ok) return;
    const std::string path = FindFontFile(options.fontDir, kFontFile, kFontFolder);
    if (path.empty()) {
      const std::string folder = FontFolderSetting(options.fontDir);
      Log::Warning(
          std::string("Emoji font ") + kFontFile + " not found in " +
          (folder.empty() ? std::string("/usr/share/fonts/truetype/") + kFontFolder : folder) +
          "; emoji are drawn as coloured discs");
      return;
    }
    font.reset(TTF_OpenFont(path.c_str(), kStrike));
    if (!font) {
      Log::Warning("Emoji font " + path + " could not be opened (" + TTF_GetError() +
                   "); emoji are drawn as coloured discs");
    }
  }

  bool Provides(char32_t cp) const {
    return font && TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(cp)) != 0;
  }

  // The glyph at the font's strike, cropped; empty when the font cannot draw it.
  Image DrawGlyph(std::string_view emoji) {
    const std::u32string cps = DecodeUtf8(emoji);
    if (cps.empty()) return {};
    const char32_t first = cps[0];
    if (!Provides(first)) {
      if (font && warned.insert(std::string(emoji)).second) {
        Log::Warning("Emoji font has no glyph for " + Hex(first) + "; drawing a placeholder");
      }
      return {};
    }
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surface;
    if (cps.size() > 1) {
      // The shaper turns a sequence the font knows into one glyph; a width of about one glyph
      // tells that it did, rather than drawing the parts side by side.
      const std::string utf8(emoji);
      int w = 0, h = 0, advance = 0;
      if (TTF_SizeUTF8(font.get(), utf8.c_str(), &w, &h) == 0 &&
          TTF_GlyphMetrics32(font.get(), first, nullptr, nullptr, nullptr, nullptr, &advance) ==
              0 &&
          w > 0 && w * 4 <= advance * 5) {
        surface.reset(TTF_RenderUTF8_Blended(font.get(), utf8.c_str(), white));
      }
    }
    if (!surface) surface.reset(TTF_RenderGlyph32_Blended(font.get(), first, white));
    if (!surface) return {};
    return CroppedImage(surface.get());
  }
};

EmojiRasterizer::EmojiRasterizer() : EmojiRasterizer(Options{}) {}
EmojiRasterizer::EmojiRasterizer(Options options) : impl_(std::make_unique<Impl>(options)) {}
EmojiRasterizer::~EmojiRasterizer() = default;

bool EmojiRasterizer::HasFont() const { return impl_->font != nullptr; }
bool EmojiRasterizer::Provides(char32_t codePoint) const { return impl_->Provides(codePoint); }
size_t EmojiRasterizer::CachedCount() const { return impl_->cache.Count(); }

std::shared_ptr<const Image> EmojiRasterizer::Render(std::string_view emoji, int size) {
  if (emoji.empty() || size < 1) return impl_->empty;
  size = std::min(size, kMaxSize);
  std::string key(emoji);
  key += '\0';
  key += std::to_string(size);
  if (auto hit = impl_->cache.Find(key)) return hit;
  const Image glyph = impl_->DrawGlyph(emoji);
  auto image = std::make_shared<const Image>(glyph.Empty() ? Placeholder(emoji, size)
                                                           : FitSquare(glyph, size));
  impl_->cache.Put(key, image);
  return image;
}

}  // namespace engine
