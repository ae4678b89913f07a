/*
 * Turns image files into RGBA pixels and pixels into PNG, leaving the codecs to SDL_image.
 * Decoding runs in stages: ProbeImage recognises the format by its signature and a parser for that
 * format reads the size from the header, CheckLimits refuses bad sizes, and only then is the image
 * decoded and its real size checked again. The parsers share one convention: a Size left at -1
 * means a damaged or shortened header. Encoding wraps the caller's pixels in a surface without
 * copying them, then writes to a byte vector or to a temporary file that is renamed.
 */
#include "engine/render/image_decode.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// These readers build numbers byte by byte, so neither alignment nor the machine's byte order
// matters. Bytes 00 00 01 00 are 256 to Be32 and 65536 to Le32.
std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Le16(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
}
std::uint32_t Le24(const std::uint8_t* p) { return Le16(p) | (std::uint32_t{p[2]} << 16); }
std::uint32_t Le32(const std::uint8_t* p) { return Le24(p) | (std::uint32_t{p[3]} << 24); }

// Gives false when b is too short to hold the magic at that offset. The length comes from strlen,
// so a magic cannot contain a null byte.
bool StartsWith(std::span<const std::uint8_t> b, const char* magic, std::size_t at = 0) {
  std::size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// Sizes are kept as 64-bit values until checked, so a header claiming 4 billion pixels a side
// cannot wrap around into something small.
struct Size {
  // -1 marks a failed probe; 0 is a size that was really read, left for CheckLimits to refuse.
  std::int64_t w = -1, h = -1;
};

Size ProbePng(std::span<const std::uint8_t> b) {
  if (b.size() < 24 || !StartsWith(b, "IHDR", 12)) return {};
  return {Be32(&b[16]), Be32(&b[20])};
}

// Walks the segments from just after the two-byte start marker until a frame header gives the
// size. Each round expects i on a marker's 0xFF; after the += 2 it is on the segment's length.
Size ProbeJpeg(std::span<const std::uint8_t> b) {
  std::size_t i = 2;
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF) return {};
    std::uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a segment
    if (m == 0xD9 || m == 0xDA) return {};                // image data before any frame header
    if (i + 2 > b.size()) return {};
    std::size_t len = Be16(&b[i]);
    if (len < 2) return {};
    // C4, C8 and CC fall inside the frame range but are not frame headers, so they are skipped
    // like other segments.
    bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (i + 7 > b.size()) return {};
      // Height comes before width in the frame header, so width is read from the later offset.
      return {Be16(&b[i + 5]), Be16(&b[i + 3])};
    }
    // The length includes its own two bytes, so this lands on the next marker; a length past the
    // end stops the loop and the probe fails.
    i += len;
  }
  return {};
}

Size ProbeBmp(std::span<const std::uint8_t> b) {
  if (b.size() < 26) return {};
  std::uint32_t header = Le32(&b[14]);
  // The old 12-byte header has 16-bit sizes; longer ones have signed 32-bit sizes, read below.
  if (header == 12) return {Le16(&b[18]), Le16(&b[20])};
  // Height is negative for rows stored from the top.
  auto w = static_cast<std::int32_t>(Le32(&b[18]));
  auto h = static_cast<std::int32_t>(Le32(&b[22]));
  // Widened before abs, because the magnitude of -2147483648 does not fit in 32 bits.
  return {std::abs(std::int64_t{w}), std::abs(std::int64_t{h})};
}

// The logical screen and the first frame: the decoder allocates the frame's own size.
Size ProbeGif(std::span<const std::uint8_t> b) {
  if (b.size() < 13) return {};
  Size s{Le16(&b[6]), Le16(&b[8])};
  std::size_t i = 13;
  // Skips the global colour table, three bytes an entry: low bits of 1 mean 4 entries and 12
  // bytes, 7 mean 256 entries and 768 bytes.
  if (b[10] & 0x80) i += 3 * (std::size_t{1} << ((b[10] & 7) + 1));
  while (i < b.size()) {
    if (b[i] == 0x2C) {
      if (i + 9 > b.size()) return {};
      // The larger value on each side, so a 1 x 1 screen with a 5000 x 10 frame is judged as 5000
      // x 10.
      return {std::max<std::int64_t>(s.w, Le16(&b[i + 5])),
              std::max<std::int64_t>(s.h, Le16(&b[i + 7]))};
    }
    if (b[i] != 0x21 || i + 2 > b.size()) return {};
    i += 2;  // introducer and label, then sub-blocks up to an empty one
    while (i < b.size() && b[i] != 0) i += std::size_t{b[i]} + 1;
    // Steps over the empty sub-block to the first byte of the next block.
    ++i;
  }
  return {};
}

Size ProbeWebp(std::span<const std::uint8_t> b) {
  if (b.size() < 30) return {};
  if (StartsWith(b, "VP8 ", 12)) {
    if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return {};
    // The top two bits of each field are a scaling hint, not part of the size.
    return {Le16(&b[26]) & 0x3FFF, Le16(&b[28]) & 0x3FFF};
  }
  if (StartsWith(b, "VP8L", 12)) {
    if (b[20] != 0x2F) return {};
    std::uint32_t bits = Le32(&b[21]);
    // Two 14-bit fields, each holding the side less one: width in bits 0 to 13, height in bits 14
    // to 27. A stored 99 means 100.
    return {(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (StartsWith(b, "VP8X", 12))
    return {std::int64_t{Le24(&b[24])} + 1, std::int64_t{Le24(&b[27])} + 1};
  return {};
}

std::string SizeText(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

bool CheckLimits(const ImageInfo& info, const ImageLimits& limits, std::string* error) {
  std::int64_t w = info.width, h = info.height;
  if (w <= 0 || h <= 0) {
    SetError(error, info.format + " image has no pixels (" + SizeText(w, h) + ")");
    return false;
  }
  // The product is 64-bit, so int sides cannot overflow it. With the default limits 16384 x 4096
  // is exactly the maximum and passes; 16384 x 4097 is refused.
  if (w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
    SetError(error, info.format + " image is too large: " + SizeText(w, h) + " pixels; at most " +
                        std::to_string(limits.maxSide) + " pixels a side and " +
                        std::to_string(limits.maxPixels) + " pixels in all are accepted");
    return false;
  }
  return true;
}

// The pointer returned may be into the string passed in, so it is good only while that string
// lives unchanged.
const char* SdlType(const std::string& format) {
  if (format == "JPEG") return "JPG";
  return format.c_str();
}

// An SDL stream that appends to a byte vector, so PNGs can be made in memory.
struct VectorSink {
  std::vector<std::uint8_t>* out;
  std::size_t pos = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<VectorSink*>(rw->hidden.unknown.data1)->out->size());
}
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                        : static_cast<Sint64>(s->out->size());
  Sint64 to = base + offset;
  if (to < 0) return -1;
  // A position past the end is allowed; the vector grows only at the next write.
  s->pos = static_cast<std::size_t>(to);
  return to;
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
  std::size_t n = size * count;
  // Grows only when the write runs past the end, so writing after a seek back overwrites in place;
  // a gap left by seeking forward is filled with zeros.
  if (s->out->size() < s->pos + n) s->out->resize(s->pos + n);
  if (n > 0) std::memcpy(s->out->data() + s->pos, data, n);
  s->pos += n;
  return count;
}
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// A surface over the picture's own pixels (no copy); null for an empty or malformed picture.
SDL_Surface* WrapImage(const Image& image, std::string* error) {
  // The byte count must match exactly, since SDL gets a bare pointer and trusts the sizes: 2 x 3
  // needs 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    SetError(error, "picture of " + SizeText(image.width, image.height) + " with " +
                        std::to_string(image.rgba.size()) + " bytes cannot be written");
    return nullptr;
  }
  // The surface borrows the pixels: the image must outlive it, and freeing the surface leaves them
  // alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) SetError(error, std::string("cannot wrap the picture: ") + SDL_GetError());
  return s;
}

}  // namespace

bool ProbeImage(std::span<const std::uint8_t> b, ImageInfo& info, std::string* error) {
  Size s;
  std::string format;
  if (StartsWith(b, "\x89PNG\r\n\x1a\n")) {
    format = "PNG";
    s = ProbePng(b);
  } else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    format = "JPEG";
    s = ProbeJpeg(b);
  } else if (StartsWith(b, "BM")) {
    format = "BMP";
    s = ProbeBmp(b);
  } else if (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) {
    format = "GIF";
    s = ProbeGif(b);
  } else if (StartsWith(b, "RIFF") && StartsWith(b, "WEBP", 8)) {
    format = "WEBP";
    s = ProbeWebp(b);
  } else {
    SetError(error, b.empty() ? "no image data (0 bytes)"
                              : "not an image in a known format (PNG, JPEG, BMP, GIF or WebP)");
    return false;
  }
  if (s.w < 0 || s.h < 0) {
    SetError(error, format + " header is damaged or cut short");
    return false;
  }
  // Clamp for the int fields; anything this large is refused by the limits anyway.
  constexpr std::int64_t kMax = 1LL << 30;
  info = {format, static_cast<int>(std::min(s.w, kMax)), static_cast<int>(std::min(s.h, kMax))};
  return true;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string* error,
                 const ImageLimits& limits) {
  ImageInfo info;
  if (!ProbeImage(bytes, info, error) || !CheckLimits(info, limits, error)) return false;

  // SDL_RWFromConstMem takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    SetError(error, info.format + " file is too large to decode (" + std::to_string(bytes.size()) +
                        " bytes)");
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    SetError(error, std::string("cannot read the image bytes: ") + SDL_GetError());
    return false;
  }
  // Decode as the sniffed type only: SDL_image would otherwise try formats without a signature.
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, SdlType(info.format));
  // The 1 passed above makes SDL_image close the stream on failure too, so nothing is left to free
  // here.
  if (!loaded) {
    SetError(error, info.format + " image cannot be decoded: " + IMG_GetError());
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    SetError(error, info.format + " image cannot be converted to RGBA: " + SDL_GetError());
    return false;
  }
  // The decoded surface may differ in size from what the header said, so the limits are applied to
  // it again.
  ImageInfo decoded{info.format, rgba->w, rgba->h};
  if (!CheckLimits(decoded, limits, error)) {
    SDL_FreeSurface(rgba);
    return false;
  }
  Image image{};
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch, the distance between row starts, may exceed
  // width * 4, while Image has no padding.
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  out = std::move(image);
  return true;
}

bool DecodeImageInto(Texture& texture, std::span<const std::uint8_t> bytes, std::string* error,
                     const ImageLimits& limits) {
  Image image{};
  if (!DecodeImage(bytes, image, error, limits)) return false;
  return texture.Replace(image.width, image.height, std::move(image.rgba));
}

std::shared_ptr<Texture> DecodeTexture(std::span<const std::uint8_t> bytes, std::string name,
                                       std::string* error, const ImageLimits& limits) {
  Image image{};
  if (!DecodeImage(bytes, image, error, limits)) return nullptr;
  return Texture::FromImage(image, std::move(name));
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error,
                   std::size_t maxBytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    SetError(error, "cannot read " + path + ": it is a folder");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) {
    SetError(error, "cannot read " + path + ": its size is unknown");
    return false;
  }
  // Checked before the vector is sized, so an oversized file takes no memory.
  if (static_cast<std::uintmax_t>(size) > maxBytes) {
    SetError(error, "cannot read " + path + ": " + std::to_string(size) +
                        " bytes is more than the " + std::to_string(maxBytes) + " accepted");
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  // An empty file skips the read and succeeds with no bytes; ProbeImage is what refuses it.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    SetError(error, "cannot read " + path + ": read failed");
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error) {
  SDL_Surface* surface = WrapImage(image, error);
  if (!surface) return false;
  std::vector<std::uint8_t> bytes;
  VectorSink sink{&bytes};
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    SetError(error, std::string("cannot make a memory stream: ") + SDL_GetError());
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->hidden.unknown.data1 = &sink;
  // The 1 closes rw through SinkClose, which frees it, so rw must not be used after this call.
  // sink and bytes are locals that outlast it.
  int rc = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (rc != 0) {
    SetError(error, std::string("cannot encode PNG: ") + IMG_GetError());
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
  SDL_Surface* surface = WrapImage(image, error);
  if (!surface) return false;
  std::string temp = path + ".tmp";
  int rc = IMG_SavePNG(surface, temp.c_str());
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (rc != 0) {
    SetError(error, "cannot write " + path + ": " + IMG_GetError());
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is built before the remove below, which reuses ec.
    SetError(error, "cannot write " + path + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

Image ToImage(const Texture& texture) {
  Image image{};
  // A destroyed texture becomes a 0 x 0 picture, which EncodePng and SavePng refuse.
  image.width = texture.destroyed() ? 0 : texture.width();
  image.height = texture.destroyed() ? 0 : texture.height();
  image.rgba = texture.rgba();
  return image;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, std::string name) {
  // Negative sides count as 0, which keeps the size_t product below from becoming huge.
  int w = std::max(0, image.width), h = std::max(0, image.height);
  auto texture = std::make_shared<Texture>(w, h, std::move(name));
  std::size_t want = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (image.rgba.size() != want)
    Log::Warning("Texture | FromImage | picture of " + SizeText(w, h) + " has " +
                 std::to_string(image.rgba.size()) + " bytes instead of " + std::to_string(want) +
                 "; the rest stays transparent");
  // Copies the shorter of the two lengths: a 2 x 4 picture wants 32 bytes, so one with 16 fills
  // the first two rows, and bytes beyond 32 are ignored.
  std::copy_n(image.rgba.begin(), std::min(want, image.rgba.size()),
              texture->mutableRgba().begin());
  return texture;
}

}  // namespace engine
