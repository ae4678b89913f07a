#include "engine/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "ttf_support.h"

namespace engine {
namespace {

constexpr int kMaxPixelSize = 512;
// Sizes kept open per font; the interface uses few, but a resized window can ask for many.
constexpr size_t kMaxSizesPerFont = 16;
constexpr int kProbeSize = 16;
constexpr size_t kMaxMeasured = 2048;

struct Range {
  char32_t first, last;
};

struct FontFile {
  const char* name;
  const char* folder;
  std::vector<const char*> files;
  // Scripts this font draws ahead of the chain order, so that a word never mixes fonts.
  std::vector<Range> prefers;
};

// The chain, in order of preference: the first font that has a code point draws it. Droid Sans
// Fallback as Debian ships it has kana and ideographs but only a handful of Hangul syllables,
// so Korean comes from Nanum Gothic.
const std::vector<FontFile>& Chain() {
  static const std::vector<FontFile> chain = {
      {"DejaVu Sans", "dejavu", {"DejaVuSans.ttf"}, {}},
      {"Droid Sans Fallback", "droid", {"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"}, {}},
      {"Nanum Gothic",
       "nanum",
       {"NanumGothic.ttf"},
       {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}}},
  };
  return chain;
}

using ttf::FontPtr;
using ttf::SurfacePtr;
using TtfLibrary = ttf::Library;

struct Face {
  std::string name;
  std::string path;
  std::vector<Range> prefers;
  FontPtr probe;  // answers "has this code point", which does not depend on the size
  struct Sized {
    FontPtr font;
    uint64_t lastUse = 0;
  };
  std::map<int, Sized> sizes;

  bool Provides(char32_t cp) const {
    return TTF_GlyphIsProvided32(probe.get(), static_cast<Uint32>(cp)) != 0;
  }
  bool Prefers(char32_t cp) const {
    return std::any_of(prefers.begin(), prefers.end(),
                       [cp](Range r) { return cp >= r.first && cp <= r.last; });
  }

  TTF_Font* At(int size, uint64_t tick) {
    if (auto it = sizes.find(size); it != sizes.end()) {
      it->second.lastUse = tick;
      return it->second.font.get();
    }
    if (sizes.size() >= kMaxSizesPerFont) {
      auto oldest = std::min_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
      });
      sizes.erase(oldest);
    }
    FontPtr font(TTF_OpenFont(path.c_str(), size));
    if (!font) {
      Log::Error("Font " + path + " failed to open at size " + std::to_string(size) + ": " +
                 TTF_GetError());
      return nullptr;
    }
    TTF_Font* raw = font.get();
    sizes[size] = {std::move(font), tick};
    return raw;
  }
};

bool IsVariationSelector(char32_t cp) { return cp >= 0xFE00 && cp <= 0xFE0F; }
bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }
bool IsCombining(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x3099 && cp <= 0x309A);
}
bool IsCjk(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
         (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}
// Closing marks that must not start a line, and opening ones that must not end one.
bool NoBreakBefore(char32_t cp) {
  static constexpr char32_t marks[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF09,
                                       0x300D, 0x300F, 0x3011, 0x3015, 0x30FC, 0x3009, 0x300B,
                                       '!',    '?',    '.',    ',',    ')',    ':',    ';'};
  return std::find(std::begin(marks), std::end(marks), cp) != std::end(marks);
}
bool NoBreakAfter(char32_t cp) {
  static constexpr char32_t marks[] = {0x300C, 0x300E, 0x3010, 0x3014, 0xFF08, 0x3008, 0x300A, '('};
  return std::find(std::begin(marks), std::end(marks), cp) != std::end(marks);
}
// Code points shown as emoji unless asked otherwise: the pictographic planes and the older
// symbols whose default look is the emoji one.
bool IsEmojiByDefault(char32_t cp) {
  if (cp >= 0x1F000 && cp <= 0x1FAFF) return true;
  static constexpr char32_t bmp[] = {
      0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD, 0x25FE,
      0x2614, 0x2615, 0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4,
      0x26C5, 0x26CE, 0x26D4, 0x26EA, 0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705,
      0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753, 0x2754, 0x2755, 0x2757, 0x2795,
      0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};
  return (cp >= 0x2648 && cp <= 0x2653) ||
         std::find(std::begin(bmp), std::end(bmp), cp) != std::end(bmp);
}

// One unit of layout: a code point in one font, or a whole emoji sequence.
struct Item {
  bool emoji = false;
  int face = 0;
  std::string utf8;
  char32_t first = 0;
  bool space = false;
  bool cjk = false;
};

// Adjacent items of the same font, drawn with one call so that the shaper sees them together.
struct Run {
  bool emoji = false;
  int face = 0;
  std::string utf8;
  int width = 0;
};

struct Line {
  std::vector<Run> runs;
  int width = 0;
  int ascent = 0;   // above the baseline
  int descent = 0;  // below it
  int height = 0;
};

struct Layout {
  std::vector<Line> lines;
  int width = 0;
  int height = 0;
};

Rgba8 Over(Rgba8 dst, float r, float g, float b, float a) {
  const float da = dst.a / 255.0f;
  const float oa = a + da * (1 - a);
  if (oa <= 0) return {};
  auto mix = [&](float s, uint8_t d) {
    return static_cast<uint8_t>(std::clamp(std::lround((s * a + d * da * (1 - a)) / oa), 0L, 255L));
  };
  return {mix(r, dst.r), mix(g, dst.g), mix(b, dst.b),
          static_cast<uint8_t>(std::clamp(std::lround(oa * 255), 0L, 255L))};
}

}  // namespace

std::string FontFolderSetting(std::string_view fontDir) {
  if (!fontDir.empty()) return std::string(fontDir);
  const char* env = std::getenv("RPS_FONT_DIR");
  return env != nullptr ? env : "";
}

std::string FindFontFile(std::string_view fontDir, std::string_view fileName,
                         std::string_view debianFolder) {
  namespace fs = std::filesystem;
  const std::string dir = FontFolderSetting(fontDir);
  std::vector<fs::path> candidates;
  if (dir.empty()) {
    candidates.push_back(fs::path("/usr/share/fonts/truetype") / debianFolder / fileName);
  } else {
    candidates.push_back(fs::path(dir) / fileName);
    candidates.push_back(fs::path(dir) / debianFolder / fileName);
    candidates.push_back(fs::path(dir) / "truetype" / debianFolder / fileName);
  }
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    int len = 0;
    char32_t cp = 0, min = 0;
    if (b0 < 0x80) {
      len = 1, cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    bool ok = len > 0 && i + static_cast<size_t>(len) <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(ok ? cp : U'\uFFFD');
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct TextRasterizer::Impl {
  TtfLibrary ttf;  // first, so that it is released after every font
  Options options;
  std::vector<Face> faces;
  EmojiRasterizer emoji;
  ImageCache cache;
  std::unordered_map<std::string, TextExtent> measured;
  uint64_t tick = 0;
  std::shared_ptr<const Image> empty = std::make_shared<const Image>();

  explicit Impl(Options opts)
      : options(std::move(opts)),
        emoji(EmojiRasterizer::Options{options.fontDir, 256}),
        cache(options.cacheCapacity, options.cacheBytes) {
    if (!ttf.ok) return;
    const std::string folder = FontFolderSetting(options.fontDir);
    for (const FontFile& file : Chain()) {
      std::string path;
      for (const char* name : file.files) {
        path = FindFontFile(options.fontDir, name, file.folder);
        if (!path.empty()) break;
      }
      if (path.empty()) {
        Log::Warning(
            std::string("Font ") + file.name + " (" + file.files[0] + ") not found in " +
            (folder.empty() ? std::string("/usr/share/fonts/truetype/") + file.folder : folder) +
            "; text it would draw may show as boxes");
        continue;
      }
      FontPtr probe(TTF_OpenFont(path.c_str(), kProbeSize));
      if (!probe) {
        Log::Warning(std::string("Font ") + file.name + " at " + path + " could not be opened (" +
                     TTF_GetError() + "); text it would draw may show as boxes");
        continue;
      }
      faces.push_back(Face{file.name, path, file.prefers, std::move(probe), {}});
    }
    if (faces.empty()) Log::Error("No text font could be opened; text will not be drawn");
  }

  int PickFace(char32_t cp, int current) const {
    if (current >= 0 && (IsSpace(cp) || IsCombining(cp)) && faces[current].Provides(cp)) {
      return current;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].Prefers(cp) && faces[i].Provides(cp)) return static_cast<int>(i);
    }
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].Provides(cp)) return static_cast<int>(i);
    }
    return current >= 0 ? current : 0;  // the first font's missing-glyph box shows the gap
  }

  bool StartsEmoji(const std::u32string& s, size_t i) const {
    if (!options.colourEmoji || !emoji.HasFont() || !emoji.Provides(s[i])) return false;
    const char32_t next = i + 1 < s.size() ? s[i + 1] : 0;
    if (next == 0xFE0E) return false;
    if (next == 0xFE0F || next == 0x200D || (next >= 0x1F3FB && next <= 0x1F3FF)) return true;
    if (IsEmojiByDefault(s[i]) || IsRegionalIndicator(s[i])) return true;
    for (const Face& f : faces) {
      if (f.Provides(s[i])) return false;
    }
    return true;
  }

  // Where the emoji sequence starting at i ends: modifiers, selectors, keycaps, tags and
  // joined parts belong to it.
  static size_t EmojiEnd(const std::u32string& s, size_t i) {
    size_t j = i + 1;
    if (IsRegionalIndicator(s[i])) return j < s.size() && IsRegionalIndicator(s[j]) ? j + 1 : j;
    while (j < s.size()) {
      const char32_t c = s[j];
      if (IsVariationSelector(c) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
          (c >= 0xE0020 && c <= 0xE007F)) {
        ++j;
      } else if (c == 0x200D && j + 1 < s.size()) {
        j += 2;
      } else {
        break;
      }
    }
    return j;
  }

  std::vector<Item> Items(const std::u32string& para) const {
    std::vector<Item> items;
    int current = -1;
    for (size_t i = 0; i < para.size();) {
      const char32_t cp = para[i];
      if (IsVariationSelector(cp)) {  // a selector with nothing to select draws nothing
        ++i;
        continue;
      }
      Item item;
      item.first = cp;
      if (StartsEmoji(para, i)) {
        const size_t end = EmojiEnd(para, i);
        item.emoji = true;
        for (size_t k = i; k < end; ++k) AppendUtf8(item.utf8, para[k]);
        i = end;
      } else {
        if (faces.empty()) {
          ++i;
          continue;
        }
        current = PickFace(cp, current);
        item.face = current;
        item.space = IsSpace(cp);
        item.cjk = IsCjk(cp);
        AppendUtf8(item.utf8, cp == '\t' ? U' ' : cp);
        ++i;
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  static bool BreakBetween(const Item& prev, const Item& cur) {
    if (cur.space) return false;
    if (prev.space) return true;
    const bool ideographic = prev.cjk || prev.emoji || cur.cjk || cur.emoji;
    return ideographic && !NoBreakBefore(cur.first) && !NoBreakAfter(prev.first);
  }

  int EmojiBox(int size) const { return std::max(1, static_cast<int>(std::lround(size * 1.1))); }

  std::vector<Run> Runs(const std::vector<Item>& items, size_t begin, size_t end) const {
    std::vector<Run> runs;
    for (size_t i = begin; i < end; ++i) {
      const Item& it = items[i];
      if (!it.emoji && !runs.empty() && !runs.back().emoji && runs.back().face == it.face) {
        runs.back().utf8 += it.utf8;
      } else {
        runs.push_back({it.emoji, it.face, it.utf8, 0});
      }
    }
    return runs;
  }

  int MeasureRuns(std::vector<Run>& runs, int size) {
    int total = 0;
    for (Run& r : runs) {
      if (r.emoji) {
        r.width = EmojiBox(size);
      } else {
        int w = 0, h = 0;
        TTF_Font* font = faces[r.face].At(size, tick);
        r.width = font && TTF_SizeUTF8(font, r.utf8.c_str(), &w, &h) == 0 ? w : 0;
      }
      total += r.width;
    }
    return total;
  }

  // The width of items [begin, end) without trailing spaces.
  int Width(const std::vector<Item>& items, size_t begin, size_t end, int size) {
    while (end > begin && items[end - 1].space) --end;
    auto runs = Runs(items, begin, end);
    return MeasureRuns(runs, size);
  }

  // Greedy wrapping: whole tokens while they fit, item by item for a token too wide alone.
  std::vector<std::pair<size_t, size_t>> Wrap(const std::vector<Item>& items, int size,
                                              int maxWidth) {
    std::vector<std::pair<size_t, size_t>> lines;
    if (maxWidth <= 0 || items.empty()) {
      lines.emplace_back(0, items.size());
      return lines;
    }
    std::vector<size_t> breaks;  // token starts
    breaks.push_back(0);
    for (size_t i = 1; i < items.size(); ++i) {
      if (BreakBetween(items[i - 1], items[i])) breaks.push_back(i);
    }
    breaks.push_back(items.size());
    size_t lineStart = 0;
    for (size_t t = 0; t + 1 < breaks.size(); ++t) {
      const size_t tokenStart = breaks[t], tokenEnd = breaks[t + 1];
      if (tokenStart > lineStart && Width(items, lineStart, tokenEnd, size) > maxWidth) {
        lines.emplace_back(lineStart, tokenStart);
        lineStart = tokenStart;
      }
      // A token wider than the whole line is cut between items.
      while (tokenEnd - lineStart > 1 && Width(items, lineStart, tokenEnd, size) > maxWidth) {
        size_t cut = lineStart + 1;
        while (cut < tokenEnd && Width(items, lineStart, cut + 1, size) <= maxWidth) ++cut;
        if (cut >= tokenEnd) break;  // only trailing spaces overflow
        lines.emplace_back(lineStart, cut);
        lineStart = cut;
      }
    }
    lines.emplace_back(lineStart, items.size());
    return lines;
  }

  struct Metrics {
    int ascent, descent, lineSkip;
  };
  Metrics FaceMetrics(int face, int size) {
    TTF_Font* font = face < static_cast<int>(faces.size()) ? faces[face].At(size, tick) : nullptr;
    if (!font) {  // proportions of a common sans serif, so emoji alone still lay out
      const int a = static_cast<int>(std::lround(size * 0.93));
      const int d = static_cast<int>(std::lround(size * 0.24));
      return {a, d, a + d};
    }
    return {TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontLineSkip(font)};
  }

  Layout Lay(std::string_view text, int size, int maxWidth) {
    Layout layout;
    const Metrics primary = FaceMetrics(0, size);
    // Emoji sit on the middle of the first font's line box.
    const int box = EmojiBox(size);
    const int middle = (primary.ascent - primary.descent) / 2;
    const int emojiAscent = middle + (box + 1) / 2, emojiDescent = box - emojiAscent;
    const std::u32string all = DecodeUtf8(text);
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find(U'\n', start);
      if (end == std::u32string::npos) end = all.size();
      std::u32string para = all.substr(start, end - start);
      if (!para.empty() && para.back() == U'\r') para.pop_back();
      const std::vector<Item> items = Items(para);
      for (const auto& [b, e] : Wrap(items, size, maxWidth)) {
        size_t last = e;
        while (last > b && items[last - 1].space) --last;
        Line line;
        line.runs = Runs(items, b, last);
        line.width = MeasureRuns(line.runs, size);
        line.ascent = primary.ascent;
        line.descent = primary.descent;
        for (const Run& r : line.runs) {
          const Metrics m =
              r.emoji ? Metrics{emojiAscent, emojiDescent, 0} : FaceMetrics(r.face, size);
          line.ascent = std::max(line.ascent, m.ascent);
          line.descent = std::max(line.descent, m.descent);
        }
        line.height = std::max(primary.lineSkip, line.ascent + line.descent);
        layout.width = std::max(layout.width, line.width);
        layout.height += line.height;
        layout.lines.push_back(std::move(line));
      }
      start = end + 1;
    }
    return layout;
  }

  void DrawText(Image& out, TTF_Font* font, const Run& run, int x, int top, Color color) {
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white));
    if (!glyphs) return;  // a run of nothing visible
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return;
    if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) return;
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rgba->pitch;
      for (int px = 0; px < rgba->w; ++px) {
        const uint8_t* p = row + px * 4;
        if (p[3] == 0 || !out.Contains(x + px, top + y)) continue;
        out.Set(x + px, top + y,
                Over(out.At(x + px, top + y), p[0] * color.r, p[1] * color.g, p[2] * color.b,
                     p[3] / 255.0f * color.a));
      }
    }
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  }

  void DrawEmoji(Image& out, const Run& run, int size, int x, int top, float alpha) {
    const auto picture = emoji.Render(run.utf8, EmojiBox(size));
    for (int y = 0; y < picture->height; ++y) {
      for (int px = 0; px < picture->width; ++px) {
        const Rgba8 p = picture->At(px, y);
        if (p.a == 0) continue;
        out.Set(x + px, top + y,
                Over(out.At(x + px, top + y), p.r, p.g, p.b, p.a / 255.0f * alpha));
      }
    }
  }

  Image Draw(const Layout& layout, int size, Color color, TextAlign align) {
    Image out(layout.width, layout.height);
    if (out.Empty()) return out;
    const Metrics primary = FaceMetrics(0, size);
    const int box = EmojiBox(size);
    const int middle = (primary.ascent - primary.descent) / 2;
    int top = 0;
    for (const Line& line : layout.lines) {
      const int baseline = top + line.ascent;
      int x = align == TextAlign::Left     ? 0
              : align == TextAlign::Center ? (layout.width - line.width) / 2
                                           : layout.width - line.width;
      for (const Run& run : line.runs) {
        if (run.emoji) {
          DrawEmoji(out, run, size, x, baseline - middle - (box + 1) / 2, Clamp01(color.a));
        } else if (TTF_Font* font = faces[run.face].At(size, tick)) {
          DrawText(out, font, run, x, baseline - TTF_FontAscent(font), color);
        }
        x += run.width;
      }
      top += line.height;
    }
    return out;
  }
};

TextRasterizer::TextRasterizer() : TextRasterizer(Options{}) {}
TextRasterizer::TextRasterizer(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
TextRasterizer::~TextRasterizer() = default;

int TextRasterizer::FontCount() const { return static_cast<int>(impl_->faces.size()); }
EmojiRasterizer& TextRasterizer::Emoji() { return impl_->emoji; }
size_t TextRasterizer::CachedCount() const { return impl_->cache.Count(); }

std::u32string TextRasterizer::Missing(std::string_view text) const {
  std::u32string missing;
  for (char32_t cp : DecodeUtf8(text)) {
    if (cp == '\n' || cp == '\r' || cp == 0x200D || IsVariationSelector(cp)) continue;
    const bool drawn =
        std::any_of(impl_->faces.begin(), impl_->faces.end(),
                    [cp](const Face& f) { return f.Provides(cp); }) ||
        (impl_->options.colourEmoji && impl_->emoji.HasFont() && impl_->emoji.Provides(cp));
    if (!drawn) missing.push_back(cp);
  }
  return missing;
}

TextExtent TextRasterizer::Measure(std::string_view text, int pixelSize, int maxWidth) {
  if (pixelSize < 1) return {};
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  // Layout asks for the same sizes every frame; remembering them keeps that off the shaper.
  std::string key(text);
  key += '\0';
  key += std::to_string(pixelSize) + ',' + std::to_string(std::max(maxWidth, 0));
  if (auto it = impl_->measured.find(key); it != impl_->measured.end()) return it->second;
  ++impl_->tick;
  const Layout layout = impl_->Lay(text, pixelSize, maxWidth);
  const TextExtent extent{layout.width, layout.height, static_cast<int>(layout.lines.size())};
  if (impl_->measured.size() >= kMaxMeasured) impl_->measured.clear();
  impl_->measured.emplace(std::move(key), extent);
  return extent;
}

std::shared_ptr<const Image> TextRasterizer::Render(std::string_view text, int pixelSize,
                                                    Color color, int maxWidth, TextAlign align) {
  if (text.empty() || pixelSize < 1) return impl_->empty;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  auto byte = [](float v) { return static_cast<char>(std::lround(Clamp01(v) * 255)); };
  std::string key(text);
  key += '\0';
  key += std::to_string(pixelSize) + ',' + std::to_string(std::max(maxWidth, 0)) + ',' +
         std::to_string(static_cast<int>(align)) + ',';
  key += {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  if (auto hit = impl_->cache.Find(key)) return hit;
  ++impl_->tick;
  const Layout layout = impl_->Lay(text, pixelSize, maxWidth);
  auto image = std::make_shared<const Image>(impl_->Draw(layout, pixelSize, color, align));
  impl_->cache.Put(key, image);
  return image;
}

}  // namespace engine
