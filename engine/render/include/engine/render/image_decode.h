#pragma once
// Image files in and out: read a file's bytes, decode PNG, JPEG, BMP, GIF (first frame) or WebP
// into pixels, encode pixels as PNG. The format and size are read from the file's header first,
// so an enormous or foreign file is refused with a message before any pixel memory is taken, and
// a file whose pixel data is cut short or corrupt is refused rather than shown half blank.
// Failures return false and describe themselves in `error` with a reason a player can read
// ("not an image", "too large: W × H", "damaged file", each with a short detail); nothing throws,
// nothing is logged here.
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
  std::int64_t maxPixels = 40'000'000;  // width × height
  int maxScans = 100;                   // passes of a progressive JPEG (ordinary files have ~10)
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

// All bytes of a regular file, refusing files over `maxBytes` before reading them, and anything
// that is not a regular file (a folder, a pipe, a device) without waiting on it.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                   std::string* error = nullptr, std::size_t maxBytes = std::size_t{64} << 20);

// PNG bytes of an RGBA picture (rows from the top).
bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error = nullptr);
// Writes the PNG to a new file of a unique name in the same folder (created exclusively, so no
// link planted there is followed), flushes it to disk and renames it over `path`: a failed write
// leaves the old file as it was and no temporary file behind.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// The texture's pixels as a picture (rows from the top).
Image ToImage(const Texture& texture);

}  // namespace engine
