#pragma once
// The per-format decoders behind DecodeImage, and the checks they share. Every decoder reads the
// size from its own header, checks it against the limits before taking pixel memory, writes the
// pixels straight into the one RGBA buffer it returns, and refuses any file whose pixel data is
// incomplete or that its library reports as corrupt, instead of returning a partial picture.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/image.h"
#include "engine/render/image_decode.h"

namespace engine::image_formats {

using Bytes = std::span<const std::uint8_t>;

bool DecodePng(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error);
bool DecodeJpeg(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error);
bool DecodeGif(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error);
bool DecodeWebp(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error);
bool DecodeBmp(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error);

// The reasons a player reads. Each sets `error` (when given) and returns false.
bool NotAnImage(std::string* error, const std::string& detail);
bool Damaged(std::string* error, const std::string& detail);
bool TooLarge(std::string* error, std::int64_t width, std::int64_t height,
              const ImageLimits& limits);

// "W × H" with the multiplication sign.
std::string SizeText(std::int64_t width, std::int64_t height);

// True when a picture of this size may be decoded: at least one pixel, within the limits.
bool CheckSize(std::int64_t width, std::int64_t height, const ImageLimits& limits,
               std::string* error);

// Takes the RGBA buffer of a checked size, fully transparent; false (with a message) when the
// memory cannot be had.
bool Allocate(Image& image, int width, int height, std::string* error);

}  // namespace engine::image_formats
