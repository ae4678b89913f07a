#pragma once
// A plain RGBA picture in memory, as decoders and rasterizers produce it: rows from the top, four
// bytes a pixel (r, g, b, a), straight alpha. Textures are made from it with Texture::FromImage.
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width, height;
  std::vector<uint8_t> rgba;
};

}  // namespace engine
