#pragma once
// Image files in and out: read a file's bytes, decode PNG, JPEG, BMP, GIF (first frame) or WebP
// into pixels, encode pixels as PNG. The format and size are read from the file's header first,
// so an enormous or foreign file is refused with a message before any pixel memory is taken.
// Failures return false and describe themselves in `error`; nothing throws, nothing is logged here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {

struct ImageLimits {
  int maxSide = 16384;                  // pixels along either side
  std::int64_t maxPixels = 64LL << 20;  // width × height (8192 × 8192)
};

struct ImageInfo {
  std::string format;  // "PNG", "JPEG", "BMP", "GIF", "WEBP"
  int width = 0;
  int height = 0;
};

// Format and size from the header alone.
bool ProbeImage(std::span<const std::uint8_t> bytes, ImageInfo& info, std::string* error = nullptr);

// Decodes to RGBA (rows from the top). `out` is untouched on failure.
bool DecodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string* error = nullptr,
                 const ImageLimits& limits = {});
// Replaces the texture's size and pixels with the decoded image; on failure it stays as it was.
bool DecodeImageInto(Texture& texture, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr, const ImageLimits& limits = {});
// A new texture, or null on failure.
std::shared_ptr<Texture> DecodeTexture(std::span<const std::uint8_t> bytes, std::string name = {},
                                       std::string* error = nullptr,
                                       const ImageLimits& limits = {});

// All bytes of a file, refusing files over `maxBytes`.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                   std::string* error = nullptr, std::size_t maxBytes = std::size_t{256} << 20);

// PNG bytes of an RGBA picture (rows from the top).
bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error = nullptr);
// Writes a PNG next to `path` first and renames it over, so a failed write leaves the old file.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// The texture's pixels as a picture (rows from the top).
Image ToImage(const Texture& texture);

}  // namespace engine
