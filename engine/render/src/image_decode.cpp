/*
 * Turns the bytes of a picture file into RGBA pixels or a texture. The signature picks a format, a
 * small probe reads the size from the header, and that size must pass the limits before the
 * decoder for the format runs. Loading from disk is a separate step that yields the bytes to pass
 * in. Decoding and reading failures put a sentence in the optional error string. Results are built
 * in locals and moved out at the end, so a failed decode or read leaves the caller's output as it
 * was.
 */
#include "engine/render/image_decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/log.h"
#include "image_formats.h"

namespace engine {

namespace image_formats {

namespace {
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// 40000000 as "40,000,000".
std::string Grouped(std::int64_t n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right, so the positions still to come are not shifted. The bound keeps
  // one from landing before the first digit: -123456 gets one at 4 and stops at 1, giving
  // -123,456.
  for (int at = static_cast<int>(digits.size()) - 3; at > (digits[0] == '-' ? 1 : 0); at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return digits;
}
}  // namespace

bool NotAnImage(std::string* error, const std::string& detail) {
  return Fail(error, "not an image: " + detail);
}
bool Damaged(std::string* error, const std::string& detail) {
  return Fail(error, "damaged file: " + detail);
}
bool TooLarge(std::string* error, std::int64_t width, std::int64_t height,
              const ImageLimits& limits) {
  return Fail(error, "too large: " + SizeText(width, height) + " (at most " +
                         Grouped(limits.maxSide) + " pixels a side and " +
                         Grouped(limits.maxPixels) + " pixels in all)");
}

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " \u00d7 " + std::to_string(height);
}

bool CheckSize(std::int64_t width, std::int64_t height, const ImageLimits& limits,
               std::string* error) {
  if (width <= 0 || height <= 0)
    return Damaged(error, "the picture has no pixels (" + SizeText(width, height) + ")");
  // Both sides are checked before the product is formed, and the product is 64-bit: 100,000 ×
  // 100,000 is 10,000,000,000, which would not fit in 32 bits.
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
    return TooLarge(error, width, height, limits);
  return true;
}

bool Allocate(Image& image, int width, int height, std::string* error) {
  try {
    image = Image{};
    // Widened before multiplying: 30,000 × 30,000 × 4 is 3,600,000,000, more than an int holds.
    // The size fields are set after this, so they do not describe a buffer that was not obtained.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    image.width = width;
    image.height = height;
    return true;
  } catch (const std::bad_alloc&) {
    image = Image{};
    return Fail(error, "not enough memory for a picture of " + SizeText(width, height));
  }
}

}  // namespace image_formats

namespace {

using image_formats::Fail;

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

bool StartsWith(std::span<const std::uint8_t> b, const char* magic, std::size_t at = 0) {
  std::size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// Sizes are kept as 64-bit values until checked, so a header claiming 4 billion pixels a side
// cannot wrap around into something small.
struct Size {
  // -1 means that no size could be read, which ProbeImage reports as a damaged header. A size of 0
  // that was read is passed on and refused later by CheckSize.
  std::int64_t w = -1, h = -1;
};

Size ProbePng(std::span<const std::uint8_t> b) {
  // Signature (8 bytes), chunk length (4) and chunk name (4) put the width at 16 and the height at
  // 20, so 24 bytes are enough.
  if (b.size() < 24 || !StartsWith(b, "IHDR", 12)) return {};
  return {Be32(&b[16]), Be32(&b[20])};
}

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
    // C0 to CF are frame headers except C4, C8 and CC, whose bytes would be mistaken for a size.
    bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (i + 7 > b.size()) return {};
      // From the length field on: length (2), precision (1), height (2), width (2), so the height
      // comes before the width.
      return {Be16(&b[i + 5]), Be16(&b[i + 3])};
    }
    // The length counts its own two bytes, and i stands on them: at i = 4 with length 16 the next
    // marker is at 20.
    i += len;
  }
  return {};
}

Size ProbeBmp(std::span<const std::uint8_t> b) {
  if (b.size() < 26) return {};
  std::uint32_t header = Le32(&b[14]);
  if (header == 12) return {Le16(&b[18]), Le16(&b[20])};
  // Height is negative for rows stored from the top.
  auto w = static_cast<std::int32_t>(Le32(&b[18]));
  auto h = static_cast<std::int32_t>(Le32(&b[22]));
  // Widened before abs, since -2147483648 has no positive counterpart in 32 bits.
  return {std::abs(std::int64_t{w}), std::abs(std::int64_t{h})};
}

// The logical screen grown to hold the first frame, which is what the decoder allocates.
Size ProbeGif(std::span<const std::uint8_t> b) {
  if (b.size() < 13) return {};
  Size s{Le16(&b[6]), Le16(&b[8])};
  std::size_t i = 13;
  // A global colour table follows when the top bit is set, with 3 bytes an entry: low bits of 7
  // mean 2^8 = 256 entries, 768 bytes to skip.
  if (b[10] & 0x80) i += 3 * (std::size_t{1} << ((b[10] & 7) + 1));
  while (i < b.size()) {
    if (b[i] == 0x2C) {
      if (i + 9 > b.size()) return {};
      // Example: a screen 100 wide and a frame 50 wide placed at 80 give max(100, 80 + 50) = 130.
      return {std::max<std::int64_t>(s.w, std::int64_t{Le16(&b[i + 1])} + Le16(&b[i + 5])),
              std::max<std::int64_t>(s.h, std::int64_t{Le16(&b[i + 3])} + Le16(&b[i + 7]))};
    }
    if (b[i] != 0x21 || i + 2 > b.size()) return {};
    i += 2;  // introducer and label, then sub-blocks up to an empty one
    while (i < b.size() && b[i] != 0) i += std::size_t{b[i]} + 1;
    ++i;
  }
  return {};
}

Size ProbeWebp(std::span<const std::uint8_t> b) {
  // The VP8 and VP8X branches read up to byte 29, so this one test covers all three layouts.
  if (b.size() < 30) return {};
  if (StartsWith(b, "VP8 ", 12)) {
    if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return {};
    // Each side has 14 bits; the top two bits of each pair are a scaling hint and must not count
    // as size.
    return {Le16(&b[26]) & 0x3FFF, Le16(&b[28]) & 0x3FFF};
  }
  if (StartsWith(b, "VP8L", 12)) {
    if (b[20] != 0x2F) return {};
    std::uint32_t bits = Le32(&b[21]);
    // Both sides share one word and are stored less one: the width in bits 0 to 13, the height in
    // 14 to 27. A word of 0 means 1 × 1.
    return {(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (StartsWith(b, "VP8X", 12))
    return {std::int64_t{Le24(&b[24])} + 1, std::int64_t{Le24(&b[27])} + 1};
  return {};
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
    return image_formats::NotAnImage(
        error,
        b.empty() ? "the file is empty" : "the file is not a PNG, JPEG, BMP, GIF or WebP picture");
  }
  if (s.w < 0 || s.h < 0)
    return image_formats::Damaged(error, "the " + format + " header is cut short or corrupt");
  // Clamp for the int fields; anything this large is refused by the limits anyway.
  constexpr std::int64_t kMax = 1LL << 30;
  info = {format, static_cast<int>(std::min(s.w, kMax)), static_cast<int>(std::min(s.h, kMax))};
  return true;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string* error,
                 const ImageLimits& limits) {
  ImageInfo info;
  if (!ProbeImage(bytes, info, error) ||
      !image_formats::CheckSize(info.width, info.height, limits, error))
    return false;
  Image image{};
  bool ok = false;
  if (info.format == "PNG")
    ok = image_formats::DecodePng(bytes, image, limits, error);
  else if (info.format == "JPEG")
    ok = image_formats::DecodeJpeg(bytes, image, limits, error);
  else if (info.format == "GIF")
    ok = image_formats::DecodeGif(bytes, image, limits, error);
  else if (info.format == "WEBP")
    ok = image_formats::DecodeWebp(bytes, image, limits, error);
  else if (info.format == "BMP")
    ok = image_formats::DecodeBmp(bytes, image, limits, error);
  if (!ok) return false;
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
  // The pixels move into the texture: no second full-size copy.
  auto texture = std::make_shared<Texture>(0, 0, std::move(name));
  texture->Replace(image.width, image.height, std::move(image.rgba));
  return texture;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error,
                   std::size_t maxBytes) {
  // Non-blocking, so that opening a pipe nobody writes to returns at once.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asked of the open descriptor and not of the path, so the answer describes the very file that
  // will be read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0)
    return Fail(error, "cannot read " + path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Fail(error, "cannot read " + path + ": it is a folder");
  if (!S_ISREG(st.st_mode))
    return Fail(error, "cannot read " + path + ": it is not a regular file");
  auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > maxBytes)
    return Fail(error, "cannot read " + path + ": " + std::to_string(size) +
                           " bytes is more than the " + std::to_string(maxBytes) + " accepted");
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Fail(error, "cannot read " + path + ": not enough memory");
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    // read may deliver less than asked, so the loop continues from what has arrived. It asks for
    // no more than the size seen by fstat: bytes added to the file later are left out, and an
    // empty file skips the loop and succeeds with no bytes.
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, "cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<std::size_t>(n);
  }
  if (got != bytes.size())
    return Fail(error, "cannot read " + path + ": it changed while being read");
  out = std::move(bytes);
  return true;
}

Image ToImage(const Texture& texture) {
  Image image{};
  image.width = texture.destroyed() ? 0 : texture.width();
  image.height = texture.destroyed() ? 0 : texture.height();
  image.rgba = texture.rgba();
  return image;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, std::string name) {
  // Negative sides count as 0; cast to size_t below they would become huge.
  int w = std::max(0, image.width), h = std::max(0, image.height);
  auto texture = std::make_shared<Texture>(w, h, std::move(name));
  std::size_t want = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (image.rgba.size() != want)
    Log::Warning("Texture | FromImage | picture of " + image_formats::SizeText(w, h) + " has " +
                 std::to_string(image.rgba.size()) + " bytes instead of " + std::to_string(want) +
                 "; the rest stays transparent");
  // Copies the shorter of the two lengths: a 2 × 2 picture wants 16 bytes, so with 12 given 12 are
  // copied, and with 20 given the last 4 are left out.
  std::copy_n(image.rgba.begin(), std::min(want, image.rgba.size()),
              texture->mutableRgba().begin());
  return texture;
}

}  // namespace engine
