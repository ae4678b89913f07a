// BMP, read by our own decoder: the format is simple enough that every length can be checked
// against the file before it is used. Uncompressed pictures must hold every row; run-length
// pictures are walked once without drawing, so that a stream that ends before its end marker,
// draws outside the picture or draws nothing at all is refused before the picture is allocated.
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "image_formats.h"

namespace engine::image_formats {
namespace {

// The fixed underlying type lets the raw header value be compared directly, even one not listed
// here; ReadHeader refuses those.
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaFields = 6
};

// Builds the value byte by byte, so neither the machine's byte order nor the alignment of `p`
// matters. The caller must have checked that the bytes exist.
std::uint32_t Le16(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
}
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// One colour channel inside a packed pixel. Mask 0x7C00 gives shift 10 and max 31, so a stored 16
// reads as 16 * 255 / 31 = 131 and 31 as 255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  static Channel Of(std::uint32_t mask) {
    Channel c{mask, 0, 0};
    // A zero mask would give a shift of 32, which is undefined for a 32-bit value.
    if (mask) {
      c.shift = std::countr_zero(mask);
      c.max = mask >> c.shift;
    }
    return c;
  }
  std::uint8_t Read(std::uint32_t pixel, std::uint8_t absent) const {
    // Also keeps the division below away from a max of 0.
    if (!mask) return absent;
    // Widened to 64 bits because a channel may be up to 32 bits wide, and times 255 it would
    // overflow.
    return static_cast<std::uint8_t>(std::uint64_t{(pixel & mask) >> shift} * 255 / max);
  }
};

struct Header {
  // 64 bits, so that the lowest 32-bit height can be negated and positions in WalkRle can run past
  // the edge without overflowing.
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::array<Channel, 4> channels{};  // red, green, blue, alpha
  std::array<std::array<std::uint8_t, 4>, 256> palette{};
  int paletteSize = 0;
  std::size_t pixels = 0;  // offset of the pixel data
};

// Runs a run-length stream, calling put(x, y, index) for every pixel it draws; false when the
// stream is corrupt or ends before its end marker. Rows count from the bottom.
template <class Put>
bool WalkRle(Bytes b, std::size_t at, const Header& h, Put&& put, std::string& why) {
  const bool four = h.compression == kRle4;
  auto fail = [&why](const char* reason) {
    why = reason;
    return false;
  };
  std::int64_t x = 0, y = 0;
  auto draw = [&](int index) {
    if (x < h.width && y < h.height) put(x, y, index);  // runs past the row's end are cut off
    ++x;
  };
  // Every round uses up at least two bytes, so the walk ends on any input.
  while (at + 2 <= b.size()) {
    std::uint8_t count = b[at], value = b[at + 1];
    at += 2;
    if (count > 0) {
      // Tested only when something is drawn: a row end after the top row may leave y at h.height,
      // provided the end marker or another non-drawing code follows.
      if (y >= h.height) return fail("the BMP draws above its top row");
      // Four-bit runs alternate the two halves of the byte, high half first: count 5 with value
      // 0x12 draws 1, 2, 1, 2, 1.
      for (int i = 0; i < count; ++i) draw(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of row
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return true;
      case 2:  // move right and up
        if (at + 2 > b.size()) return fail("the BMP data ends early");
        // Both steps are unsigned, so the position never moves back left or down here, and x and y
        // cannot become negative.
        x += b[at];
        y += b[at + 1];
        at += 2;
        break;
      default: {  // `value` pixels stored as they are, padded to an even number of bytes
        // Five four-bit pixels take 3 bytes, and the padding below makes it 4.
        std::size_t bytes = four ? (value + 1u) / 2 : value;
        if (at + bytes > b.size()) return fail("the BMP data ends early");
        if (y >= h.height) return fail("the BMP draws above its top row");
        for (int i = 0; i < value; ++i)
          draw(four ? (i % 2 ? b[at + i / 2] & 15 : b[at + i / 2] >> 4) : b[at + i]);
        // The padding byte was not part of the length check; if it is missing, `at` passes the end
        // and the loop stops with the end marker still unseen.
        at += bytes + (bytes & 1);
      }
    }
  }
  return fail("the BMP data ends before its end marker");
}

bool ReadHeader(Bytes b, Header& h, std::string* error) {
  // 26 bytes cover the file header and the shortest picture header, 14 + 12. The fields of longer
  // headers are read only after afterHeader has been checked.
  if (b.size() < 26) return Damaged(error, "the BMP header is cut short");
  std::uint32_t size = Le32(&b[14]);
  h.pixels = Le32(&b[10]);
  std::size_t afterHeader = 14 + std::size_t{size};
  if (afterHeader > b.size()) return Damaged(error, "the BMP header is cut short");
  std::size_t paletteAt = afterHeader;
  int entry = 4;
  // The short header has 16-bit sizes, three-byte colour entries and no colour count, so
  // paletteSize stays 0 and becomes a full table below.
  if (size == 12) {
    h.width = Le16(&b[18]);
    h.height = Le16(&b[20]);
    h.bits = static_cast<int>(Le16(&b[24]));
    entry = 3;
  } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
    auto w = static_cast<std::int32_t>(Le32(&b[18]));
    auto ht = static_cast<std::int32_t>(Le32(&b[22]));
    h.width = w;
    h.topDown = ht < 0;
    // A negative height marks rows stored from the top. It is widened before the sign changes, as
    // the lowest 32-bit value has no positive counterpart.
    h.height = ht < 0 ? -std::int64_t{ht} : ht;
    h.bits = static_cast<int>(Le16(&b[28]));
    h.compression = Le32(&b[30]);
    std::uint32_t used = Le32(&b[46]);
    if (h.compression == kBitFields || h.compression == kAlphaFields) {
      // The masks follow a 40-byte header and are part of the longer ones.
      int masks = size == 40 ? (h.compression == kAlphaFields ? 4 : 3) : (size >= 56 ? 4 : 3);
      if (54 + std::size_t(masks) * 4 > b.size())
        return Damaged(error, "the BMP header is cut short");
      for (int i = 0; i < masks; ++i) h.channels[i] = Channel::Of(Le32(&b[54 + 4 * i]));
      // Three masks after a 40-byte header fill bytes 54 to 65, so a colour table would start at
      // 66.
      if (size == 40) paletteAt += std::size_t(masks) * 4;
    }
    // Limited before the cast, so a huge count cannot turn into a negative int.
    h.paletteSize = static_cast<int>(std::min<std::uint32_t>(used, 256));
  } else {
    return Damaged(error, "the BMP header has an unknown size (" + std::to_string(size) + ")");
  }

  bool fields = h.compression == kBitFields || h.compression == kAlphaFields;
  bool known = (h.compression == kRgb && (h.bits == 1 || h.bits == 4 || h.bits == 8 ||
                                          h.bits == 16 || h.bits == 24 || h.bits == 32)) ||
               (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4) ||
               (fields && (h.bits == 16 || h.bits == 32));
  if (!known)
    return Damaged(error, "the BMP uses a kind of storage this game cannot read (" +
                              std::to_string(h.bits) + " bits, compression " +
                              std::to_string(h.compression) + ")");
  if (h.compression == kRgb && h.bits == 16) {
    // Five bits for each colour. The empty fourth channel has no mask, so alpha reads as 255.
    h.channels = {Channel::Of(0x7C00), Channel::Of(0x03E0), Channel::Of(0x001F), Channel{}};
  } else if (h.compression == kRgb && h.bits == 32) {
    h.channels = {Channel::Of(0xFF0000), Channel::Of(0xFF00), Channel::Of(0xFF), Channel{}};
  }
  if (h.bits <= 8) {
    // A count of 0 means a full table. With 4 bits both 0 and 200 end up as 16 entries, which also
    // keeps the index within `palette`.
    if (h.paletteSize == 0) h.paletteSize = 1 << h.bits;
    h.paletteSize = std::min(h.paletteSize, 1 << h.bits);
    if (paletteAt + std::size_t(h.paletteSize) * entry > b.size())
      return Damaged(error, "the BMP colour table is cut short");
    for (int i = 0; i < h.paletteSize; ++i) {
      const std::uint8_t* p = &b[paletteAt + std::size_t(i) * entry];
      // Entries are stored blue, green, red; any fourth byte is ignored and the colour made
      // opaque.
      h.palette[i] = {p[2], p[1], p[0], 255};
    }
  }
  // DecodeBmp relies on this when it subtracts the offset from the file size.
  if (h.pixels >= b.size()) return Damaged(error, "the BMP holds no pixel data");
  return true;
}

void PutIndex(Image& image, const Header& h, std::int64_t x, std::int64_t y, int index) {
  // `y` counts rows in stored order: in a bottom-up picture 10 high, row 0 is written to image row
  // 9. The caller keeps x and y inside the picture.
  std::int64_t row = h.topDown ? y : h.height - 1 - y;
  std::uint8_t* p =
      image.rgba.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(h.width) +
                           static_cast<std::size_t>(x)) *
                              4;
  static constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};
  // An index beyond the colour table draws opaque black instead of failing.
  const auto& c = index < h.paletteSize ? h.palette[index] : kBlack;
  std::memcpy(p, c.data(), 4);
}

}  // namespace

bool DecodeBmp(Bytes b, Image& out, const ImageLimits& limits, std::string* error) {
  Header h;
  if (!ReadHeader(b, h, error) || !CheckSize(h.width, h.height, limits, error)) return false;

  Image image{};
  if (h.compression == kRle8 || h.compression == kRle4) {
    std::string why;
    // The first walk only counts pixels that fall inside the picture; runs cut off at the row's
    // end do not count.
    std::int64_t drawn = 0;
    if (!WalkRle(
            b, h.pixels, h, [&](std::int64_t, std::int64_t, int) { ++drawn; }, why))
      return Damaged(error, why);
    if (drawn == 0) return Damaged(error, "the BMP draws no pixels");
    if (!Allocate(image, static_cast<int>(h.width), static_cast<int>(h.height), error))
      return false;
    // Same stream and header as the walk that just succeeded, so the result needs no second check.
    WalkRle(
        b, h.pixels, h,
        [&](std::int64_t x, std::int64_t y, int index) { PutIndex(image, h, x, y, index); }, why);
    out = std::move(image);
    return true;
  }

  const std::size_t rowBits = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.bits);
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, giving a stride of 16 while
  // lastRow is 15.
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  const std::size_t lastRow = (rowBits + 7) / 8;  // the final row's padding may be missing
  if (b.size() - h.pixels < stride * static_cast<std::size_t>(h.height - 1) + lastRow)
    return Damaged(error, "the BMP pixel data is cut short");
  if (!Allocate(image, static_cast<int>(h.width), static_cast<int>(h.height), error)) return false;
  for (std::int64_t y = 0; y < h.height; ++y) {
    const std::uint8_t* src = &b[h.pixels + static_cast<std::size_t>(y) * stride];
    for (std::int64_t x = 0; x < h.width; ++x) {
      if (h.bits <= 8) {
        // Pixels are packed from the high bits down: with 4 bits, x 0 is shifted by 4 and x 1 by
        // 0; with 8 bits the shift is 0.
        std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(h.bits);
        int index =
            (src[bit / 8] >> (8 - h.bits - static_cast<int>(bit % 8))) & ((1 << h.bits) - 1);
        PutIndex(image, h, x, y, index);
        continue;
      }
      std::int64_t row = h.topDown ? y : h.height - 1 - y;
      std::uint8_t* p =
          image.rgba.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(h.width) +
                               static_cast<std::size_t>(x)) *
                                  4;
      if (h.bits == 24) {
        const std::uint8_t* s = src + x * 3;
        p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = 255;
        continue;
      }
      std::uint32_t pixel = h.bits == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
      // A missing colour channel reads as 0, a missing alpha as opaque.
      for (int c = 0; c < 4; ++c) p[c] = h.channels[c].Read(pixel, c == 3 ? 255 : 0);
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace engine::image_formats
