#pragma once
// Text pictures through a chain of fonts: each code point is drawn with the first font of the
// chain that has it (DejaVu Sans for Latin, Cyrillic and Turkish, Droid Sans Fallback for
// Japanese and Chinese, Nanum Gothic for Korean), and emoji with the colour emoji font, so that
// one line can mix them. Output pixels have straight alpha and the requested colour (emoji keep
// their own colours and take only its opacity); render white to tint later with a texture colour.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/emoji.h"
#include "engine/render/image.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextExtent {
  int width = 0;
  int height = 0;
  int lines = 0;
  constexpr bool operator==(const TextExtent&) const = default;
};

// The font folder in force: `fontDir` when it is not empty, else RPS_FONT_DIR, else empty (the
// Debian folders).
std::string FontFolderSetting(std::string_view fontDir);

// Where a font file is: in `fontDir` (directly, or in the family's Debian sub-folder) when it is
// not empty, else in RPS_FONT_DIR when that is set, else at the Debian path. Empty when absent.
std::string FindFontFile(std::string_view fontDir, std::string_view fileName,
                         std::string_view debianFolder);

// UTF-8 to code points; a malformed byte becomes U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

class TextRasterizer {
 public:
  struct Options {
    // Folder with the fonts; empty means RPS_FONT_DIR, else the system font folders.
    std::string fontDir;
    // Most rendered strings kept, and most bytes they may take; the least recently used goes.
    size_t cacheCapacity = 512;
    size_t cacheBytes = size_t{64} << 20;
    // Draw emoji in text with the colour emoji font.
    bool colourEmoji = true;
  };

  TextRasterizer();
  explicit TextRasterizer(Options options);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // How many fonts of the chain could be opened (the emoji font is not counted).
  int FontCount() const;

  // The text drawn at `pixelSize` (the em size in pixels). '\n' starts a new line; with
  // `maxWidth` > 0 lines are also wrapped at spaces, around CJK characters and emoji, and inside
  // a word only when it alone is too wide. Lines are placed by `align` within the widest one.
  // Empty text, a size below 1 or no font at all gives an empty picture. Never null.
  std::shared_ptr<const Image> Render(std::string_view text, int pixelSize,
                                      Color color = Color::White(), int maxWidth = 0,
                                      TextAlign align = TextAlign::Left);

  // The size Render would give, without drawing; remembered, so layout may ask every frame.
  // An empty text measures 0 wide and one line high, so that an empty label keeps its height.
  TextExtent Measure(std::string_view text, int pixelSize, int maxWidth = 0);

  // The code points of `text` that no font of the chain, nor the emoji font, can draw: they
  // would show as the missing-glyph box. Line breaks and variation selectors draw nothing and
  // are never missing.
  std::u32string Missing(std::string_view text) const;

  // The emoji drawer used for emoji in text; share it so that the font is opened once.
  EmojiRasterizer& Emoji();

  size_t CachedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
