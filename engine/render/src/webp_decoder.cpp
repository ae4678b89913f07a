// WebP through libwebp: the container is read by libwebp's demuxer, which checks every chunk
// against the file's length, so a cut file is refused; the first frame (the only one of a still
// picture) is decoded straight into the transparent canvas at its offset.
#include <webp/decode.h>
#include <webp/demux.h>

#include <string>

#include "image_formats.h"

namespace engine::image_formats {
namespace {

struct DemuxCloser {
  WebPDemuxer* demux;
  ~DemuxCloser() { WebPDemuxDelete(demux); }
};

struct IteratorCloser {
  WebPIterator* it;
  ~IteratorCloser() { WebPDemuxReleaseIterator(it); }
};

std::string StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the data ends early";
    case VP8_STATUS_BITSTREAM_ERROR: return "corrupt data";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a feature this decoder lacks";
    case VP8_STATUS_OUT_OF_MEMORY: return "not enough memory";
    default: return "status " + std::to_string(static_cast<int>(status));
  }
}

}  // namespace

bool DecodeWebp(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error) {
  WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  DemuxCloser demux{WebPDemuxPartial(&data, &state)};
  // The partial demuxer can return an object for a file that is cut short, so a non-null pointer
  // is not enough: only the DONE state means that the whole container was read.
  if (!demux.demux || state != WEBP_DEMUX_DONE)
    return Damaged(error, state == WEBP_DEMUX_PARSE_ERROR || !demux.demux
                              ? "the WebP container is corrupt"
                              : "the WebP data ends early");
  std::int64_t cw = WebPDemuxGetI(demux.demux, WEBP_FF_CANVAS_WIDTH);
  std::int64_t ch = WebPDemuxGetI(demux.demux, WEBP_FF_CANVAS_HEIGHT);
  // The claimed canvas is held to the limits before Allocate, so a tiny file cannot demand a huge
  // buffer.
  if (!CheckSize(cw, ch, limits, error)) return false;

  WebPIterator frame{};
  // libwebp counts frames from 1; 0 would ask for the last one.
  if (!WebPDemuxGetFrame(demux.demux, 1, &frame))
    return Damaged(error, "the WebP holds no picture");
  // Declared after `demux`, so it is destroyed first: the iterator is released while its demuxer
  // still exists.
  IteratorCloser release{&frame};
  // Decoding writes straight into the canvas, so the frame's rectangle must fit inside it. The
  // sums are made in 64 bits so that they cannot overflow.
  if (frame.width <= 0 || frame.height <= 0 || frame.x_offset < 0 || frame.y_offset < 0 ||
      std::int64_t{frame.x_offset} + frame.width > cw ||
      std::int64_t{frame.y_offset} + frame.height > ch)
    return Damaged(error, "the WebP's first frame lies outside its canvas");

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Damaged(error, "the WebP decoder cannot start");
  VP8StatusCode status = WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input);
  if (status != VP8_STATUS_OK) return Damaged(error, "the WebP header is " + StatusText(status));
  // The bounds check above used the container's frame size, but the decoder writes the size in the
  // bitstream; the two must agree for that check to hold.
  if (config.input.width != frame.width || config.input.height != frame.height)
    return Damaged(error, "the WebP frame's size does not match its header");

  Image image{};
  if (!Allocate(image, static_cast<int>(cw), static_cast<int>(ch), error)) return false;
  const std::size_t stride = static_cast<std::size_t>(cw) * 4;
  // Byte position of the frame's top left pixel: on a canvas 10 wide, an offset of (2, 3) gives 3
  // * 40 + 2 * 4 = 128.
  const std::size_t offset = static_cast<std::size_t>(frame.y_offset) * stride +
                             static_cast<std::size_t>(frame.x_offset) * 4;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.rgba.data() + offset;
  // The stride is the canvas's, not the frame's, so each decoded row lands under the last and the
  // pixels around the frame stay as allocated.
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = image.rgba.size() - offset;
  status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);  // external memory: frees nothing of ours
  if (status != VP8_STATUS_OK)
    return Damaged(error, "the WebP data is cut short or corrupt (" + StatusText(status) + ")");
  // `out` is assigned only here, so a failed decode leaves the caller's image as it was.
  out = std::move(image);
  return true;
}

}  // namespace engine::image_formats
