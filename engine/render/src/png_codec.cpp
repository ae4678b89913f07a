// PNG through libpng, both ways: decoding with libpng's own size limits and a refusal of any
// error or of a warning raised while the pixels are read, and encoding for screenshots, written
// to disk whole (a reader never sees half a screenshot).
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "engine/io/atomic_file.h"
#include "engine/render/image_decode.h"
#include "image_formats.h"

namespace engine {
namespace image_formats {
namespace {

// Deflate never expands more than about 1032 to 1, so pixel data far beyond that ratio from the
// bytes present cannot be complete: such a file is refused before its picture is allocated.
constexpr std::uint64_t kDeflateRatio = 1032;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The bytes of all IDAT chunks, walking the chunk list without trusting it past the end.
std::uint64_t IdatBytes(Bytes b) {
  std::uint64_t total = 0;
  std::size_t i = 8;
  while (i + 8 <= b.size()) {
    std::uint64_t len = Be32(&b[i]);
    if (std::memcmp(&b[i + 4], "IDAT", 4) == 0)
      total += std::min<std::uint64_t>(len, b.size() - (i + 8));
    if (std::memcmp(&b[i + 4], "IEND", 4) == 0) break;
    i += 12 + len;
    if (i < 12 + len) break;  // wrapped
  }
  return total;
}

// Everything the libpng callbacks touch lives here, outside the frame that calls setjmp.
struct PngRead {
  Bytes bytes;
  std::size_t pos = 0;
  const ImageLimits* limits = nullptr;
  std::string* error = nullptr;
  std::string libraryMessage;
  bool readingPixels = false;
  bool warnedInPixels = false;
  bool refused = false;  // a refusal already written to `error`
  Image image;
  std::vector<png_bytep> rows;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngRead*>(png_get_error_ptr(png));
  job->libraryMessage = message ? message : "";
  png_longjmp(png, 1);
}

// Warnings about metadata (colour profiles, text chunks) leave the pixels alone; one raised while
// the pixels are read means they are not what the file meant.
void OnPngWarning(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngRead*>(png_get_error_ptr(png));
  if (!job->readingPixels) return;
  job->warnedInPixels = true;
  if (job->libraryMessage.empty()) job->libraryMessage = message ? message : "";
}

void OnPngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* job = static_cast<PngRead*>(png_get_io_ptr(png));
  if (n > job->bytes.size() - job->pos) png_error(png, "the data ends early");
  std::memcpy(out, job->bytes.data() + job->pos, n);
  job->pos += n;
}

// Out of the frame below, whose temporaries would otherwise live beside its setjmp.
[[gnu::noinline]] void RefuseThinData(PngRead& job, png_uint_32 w, png_uint_32 h) {
  Damaged(job.error, "the PNG holds far too little data for " + SizeText(w, h) + " pixels");
}

// Kept out of line: growing the vector brings clean-up code with it.
[[gnu::noinline]] void PointRows(PngRead& job, png_uint_32 w, png_uint_32 h) {
  job.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) job.rows[y] = job.image.rgba.data() + std::size_t{y} * w * 4;
}

// libpng reports errors by longjmp: no object with a destructor may live in this frame.
bool RunPngRead(PngRead& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job, OnPngRead);
  png_set_user_limits(png, static_cast<png_uint_32>(job.limits->maxSide),
                      static_cast<png_uint_32>(job.limits->maxSide));
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (!CheckSize(w, h, *job.limits, job.error)) {
    job.refused = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  std::uint64_t packed = (std::uint64_t{png_get_rowbytes(png, info)} + 1) * h;
  if (IdatBytes(job.bytes) * kDeflateRatio + 1024 < packed) {
    job.refused = true;
    RefuseThinData(job, w, h);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }

  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{w} * 4) png_error(png, "unexpected row layout");

  // Rows go straight into the picture: the only full-size copy.
  if (!Allocate(job.image, static_cast<int>(w), static_cast<int>(h), job.error)) {
    job.refused = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  PointRows(job, w, h);
  job.readingPixels = true;
  png_read_image(png, job.rows.data());
  job.readingPixels = false;
  png_read_end(png, nullptr);  // a file cut after its pixels is still cut
  png_destroy_read_struct(&png, &info, nullptr);
  return !job.warnedInPixels;
}

// Encoding appends to a byte vector; running out of memory becomes a libpng error.
void OnPngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    png_error(png, "not enough memory");
  }
}
void OnPngFlush(png_structp) {}

struct PngWrite {
  const Image* image = nullptr;
  std::vector<std::uint8_t>* out = nullptr;
  std::string libraryMessage;
};

void OnPngWriteError(png_structp png, png_const_charp message) {
  static_cast<PngWrite*>(png_get_error_ptr(png))->libraryMessage = message ? message : "";
  png_longjmp(png, 1);
}
void OnPngWriteWarning(png_structp, png_const_charp) {}

bool RunPngWrite(PngWrite& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngWriteError, OnPngWriteWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const Image& image = *job.image;
  png_set_write_fn(png, job.out, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgba.data() + row * static_cast<std::size_t>(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool DecodePng(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error) {
  PngRead job;
  job.bytes = bytes;
  job.limits = &limits;
  job.error = error;
  if (!RunPngRead(job)) {
    if (job.refused) return false;
    return Damaged(error, "the PNG data is cut short or corrupt (" + job.libraryMessage + ")");
  }
  if (job.warnedInPixels)
    return Damaged(error, "the PNG data is corrupt (" + job.libraryMessage + ")");
  out = std::move(job.image);
  return true;
}

}  // namespace image_formats

namespace {
bool CheckPicture(const Image& image, std::string* error) {
  if (image.width > 0 && image.height > 0 &&
      image.rgba.size() ==
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return true;
  return image_formats::SetError(
      error, "picture of " + image_formats::SizeText(image.width, image.height) + " with " +
                 std::to_string(image.rgba.size()) + " bytes cannot be written");
}
}  // namespace

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error) {
  if (!CheckPicture(image, error)) return false;
  std::vector<std::uint8_t> bytes;
  image_formats::PngWrite job{&image, &bytes, {}};
  if (!image_formats::RunPngWrite(job))
    return image_formats::SetError(error, "cannot encode PNG: " + job.libraryMessage);
  out = std::move(bytes);
  return true;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(image, bytes, error)) return false;
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace engine
