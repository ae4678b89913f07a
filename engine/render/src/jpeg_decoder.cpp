// JPEG through libjpeg-turbo. Corrupt or missing data, which the library papers over with grey
// and a warning, is refused; so is a progressive file with more scans than any encoder writes
// (each scan is another pass over the whole picture: they are counted in the bytes before the
// first is decoded), and the library's own working memory is capped. Rows are decoded straight into
// the RGBA picture.

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image_formats.h"

namespace engine::image_formats {
namespace {

enum class JpegStop { None, Corrupt, TooManyScans, TooLarge, TooShort, NoMemory };

// Everything the callbacks touch, kept out of the frame that calls setjmp.
struct JpegRead {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  const ImageLimits* limits = nullptr;
  std::string* error = nullptr;
  Bytes bytes;
  JpegStop stop = JpegStop::None;
  std::string libraryMessage;
  Image image;
  std::vector<JSAMPLE> cmykRow;
};

JpegRead& JobOf(j_common_ptr cinfo) { return *static_cast<JpegRead*>(cinfo->client_data); }

[[noreturn]] void Stop(j_common_ptr cinfo, JpegStop why) {
  JpegRead& job = JobOf(cinfo);
  if (job.stop == JpegStop::None) {
    job.stop = why;
    char text[JMSG_LENGTH_MAX] = {};
    cinfo->err->format_message(cinfo, text);
    job.libraryMessage = text;
  }
  std::longjmp(job.jump, 1);
}

void OnJpegError(j_common_ptr cinfo) {
  Stop(cinfo,
       cinfo->err->msg_code == JERR_OUT_OF_MEMORY || cinfo->err->msg_code == JERR_NO_BACKING_STORE
           ? JpegStop::NoMemory
           : JpegStop::Corrupt);
}

// Level -1 is a warning: the library found corrupt data and carries on with made-up pixels.
// Only remarks about metadata that leaves the pixels alone are let through.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  int code = cinfo->err->msg_code;
  if (code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC) return;
  Stop(cinfo, JpegStop::Corrupt);
}

void OnJpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > JobOf(cinfo).limits->maxScans) {
    JobOf(cinfo).stop = JpegStop::TooManyScans;
    std::longjmp(JobOf(cinfo).jump, 1);
  }
}

// The scans of the file, counted by walking its markers (stopping once past `limit`): a file
// with too many is refused before the first pass over its picture, however large that is.
int CountScans(Bytes bytes, int limit) {
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return 0;  // not a JPEG: the library says so
  int scans = 0;
  for (std::size_t i = 2; i + 1 < n;) {
    if (p[i] != 0xFF) {
      // Inside a scan's coded data: on to the next 0xFF.
      const void* next = std::memchr(p + i, 0xFF, n - i);
      if (!next) break;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - p);
      continue;
    }
    const std::uint8_t marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // A stuffed zero, a restart marker or a marker without a length.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
      i += 2;
      continue;
    }
    if (marker == 0xD9) break;  // end of picture
    if (i + 3 >= n) break;
    if (marker == 0xDA && ++scans > limit) return scans;
    i += 2 + ((std::size_t{p[i + 2]} << 8) | p[i + 3]);
  }
  return scans;
}

void CmykToRgba(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
    unsigned c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[0] = static_cast<std::uint8_t>(c * k / 255);
    out[1] = static_cast<std::uint8_t>(m * k / 255);
    out[2] = static_cast<std::uint8_t>(y * k / 255);
    out[3] = 255;
  }
}

// libjpeg reports errors by longjmp: no object with a destructor may live in this frame.
bool RunJpegRead(JpegRead& job) {
  j_decompress_ptr cinfo = &job.cinfo;
  cinfo->err = jpeg_std_error(&job.err);
  job.err.error_exit = OnJpegError;
  job.err.emit_message = OnJpegMessage;
  cinfo->client_data = &job;
  if (setjmp(job.jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_create_decompress(cinfo);
  // The library's own buffers (whole-picture coefficients of a progressive file) stay bounded.
  cinfo->mem->max_memory_to_use = static_cast<long>(job.limits->maxPixels) * 8;
  job.progress.progress_monitor = OnJpegProgress;
  cinfo->progress = &job.progress;
  jpeg_mem_src(cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  jpeg_read_header(cinfo, TRUE);

  std::int64_t w = cinfo->image_width, h = cinfo->image_height;
  if (!CheckSize(w, h, *job.limits, job.error)) {
    job.stop = JpegStop::TooLarge;
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  // Huffman coding spends at least one bit on every 8 × 8 block: fewer bytes than that cannot
  // hold the picture, whatever the header claims.
  if (!cinfo->arith_code) {
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
      blocks +=
          std::uint64_t{cinfo->comp_info[c].width_in_blocks} * cinfo->comp_info[c].height_in_blocks;
    if (std::uint64_t{job.bytes.size()} * 8 < blocks) {
      job.stop = JpegStop::TooShort;
      jpeg_destroy_decompress(cinfo);
      return false;
    }
  }
  bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  cinfo->scale_num = cinfo->scale_denom = 1;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != w || cinfo->output_height != h) ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
  if (!Allocate(job.image, static_cast<int>(w), static_cast<int>(h), job.error)) {
    job.stop = JpegStop::TooLarge;  // already reported
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  if (cmyk) job.cmykRow.resize(static_cast<std::size_t>(w) * 4);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    std::uint8_t* dest = job.image.rgba.data() + row * cinfo->output_scanline;
    JSAMPROW target = cmyk ? job.cmykRow.data() : dest;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) ERREXIT(cinfo, JERR_INPUT_EOF);
    if (cmyk) CmykToRgba(job.cmykRow.data(), dest, cinfo->output_width, cinfo->saw_Adobe_marker);
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error) {
  auto job = std::make_unique<JpegRead>();
  job->limits = &limits;
  job->error = error;
  job->bytes = bytes;
  if (CountScans(bytes, limits.maxScans) > limits.maxScans) job->stop = JpegStop::TooManyScans;
  if (job->stop != JpegStop::None || !RunJpegRead(*job)) {
    switch (job->stop) {
      case JpegStop::TooLarge: return false;  // reported already
      case JpegStop::TooManyScans:
        return Damaged(error,
                       "the JPEG has more than " + std::to_string(limits.maxScans) + " scans");
      case JpegStop::TooShort:
        return Damaged(error, "the JPEG holds far too little data for " +
                                  SizeText(job->cinfo.image_width, job->cinfo.image_height) +
                                  " pixels");
      case JpegStop::NoMemory:
        return Damaged(
            error, "the JPEG needs more working memory than allowed (" + job->libraryMessage + ")");
      default:
        return Damaged(error,
                       "the JPEG data is cut short or corrupt (" + job->libraryMessage + ")");
    }
  }
  out = std::move(job->image);
  return true;
}

}  // namespace engine::image_formats
