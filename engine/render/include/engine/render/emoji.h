#pragma once
// Colour emoji pictures from the colour emoji font (a bitmap font with one fixed strike, which
// is drawn at that strike and scaled). Each picture is rendered once per size and cached.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.h"

namespace engine {

class EmojiRasterizer {
 public:
  struct Options {
    // Folder with the emoji font; empty means RPS_FONT_DIR, else the system font folders.
    std::string fontDir;
    // Most pictures kept; the least recently used goes first.
    size_t cacheCapacity = 256;
  };

  EmojiRasterizer();
  explicit EmojiRasterizer(Options options);
  ~EmojiRasterizer();
  EmojiRasterizer(const EmojiRasterizer&) = delete;
  EmojiRasterizer& operator=(const EmojiRasterizer&) = delete;

  // False when the font could not be opened: every picture is then a placeholder.
  bool HasFont() const;
  // Whether the font has a glyph of its own for this code point.
  bool Provides(char32_t codePoint) const;

  // One emoji (a UTF-8 sequence, with variation selectors, skin tones or joiners) as a square
  // picture of `size` pixels, centred, in its own colours. A sequence the font cannot draw as one
  // picture falls back to its first code point; when that is missing too, or there is no font, a
  // coloured disc stands in. Empty text or a size below 1 gives an empty picture. Never null.
  std::shared_ptr<const Image> Render(std::string_view emoji, int size);

  size_t CachedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
