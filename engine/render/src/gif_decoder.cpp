// GIF through giflib's record-by-record reader, first frame only: the frame's own size is checked
// before anything is allocated (the logical screen may claim one size and the frame another), the
// frame is drawn over a transparent canvas that holds both, and a frame whose data ends before its
// last row, or whose compressed data is corrupt, is refused.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image_formats.h"

namespace engine::image_formats {
namespace {

// A compressed code takes at least two bits and stands for at most 4096 pixels, so a frame larger
// than that allows from the bytes left cannot be complete: it is refused before the canvas is
// allocated.
constexpr std::int64_t kMaxPixelsPerByte = 4 * 4096;

struct GifSource {
  Bytes bytes;
  std::size_t pos = 0;
};

int ReadGif(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  std::size_t take =
      std::min(static_cast<std::size_t>(std::max(n, 0)), src->bytes.size() - src->pos);
  std::memcpy(out, src->bytes.data() + src->pos, take);
  src->pos += take;
  return static_cast<int>(take);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

// giflib keeps a record of every frame description it reads; a file of millions of empty frames
// would make that list hundreds of megabytes. Only the current frame is needed. (Freeing the
// list does not reset its count, which giflib would then index past.)
void ForgetFrames(GifFileType* gif) {
  GifFreeSavedImages(gif);
  gif->SavedImages = nullptr;
  gif->ImageCount = 0;
}

std::string GifReason(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "error " + std::to_string(code);
}

bool CorruptGif(std::string* error, int code) {
  return Damaged(error, "the GIF data is cut short or corrupt (" + GifReason(code) + ")");
}

}  // namespace

bool DecodeGif(Bytes bytes, Image& out, const ImageLimits& limits, std::string* error) {
  GifSource src{bytes};
  int code = 0;
  GifCloser closer{DGifOpen(&src, ReadGif, &code)};
  GifFileType* gif = closer.gif;
  if (!gif) return CorruptGif(error, code);

  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return CorruptGif(error, gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Damaged(error, "the GIF holds no picture");
    if (type == EXTENSION_RECORD_TYPE) {
      int label = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &label, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
      if (label == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
          transparent = gcb.TransparentColor;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) return CorruptGif(error, gif->Error);
  ForgetFrames(gif);

  const GifImageDesc& frame = gif->Image;
  std::int64_t fw = frame.Width, fh = frame.Height;
  if (fw <= 0 || fh <= 0)
    return Damaged(error, "the GIF's first frame has no pixels (" + SizeText(fw, fh) + ")");
  std::int64_t cw = std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + fw);
  std::int64_t ch = std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + fh);
  if (!CheckSize(fw, fh, limits, error) || !CheckSize(cw, ch, limits, error)) return false;
  if (static_cast<std::int64_t>(src.bytes.size() - src.pos) * kMaxPixelsPerByte < fw * fh)
    return Damaged(error, "the GIF holds far too little data for " + SizeText(fw, fh) + " pixels");
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors || colours->ColorCount <= 0)
    return Damaged(error, "the GIF has no colour table");

  Image image{};
  if (!Allocate(image, static_cast<int>(cw), static_cast<int>(ch), error)) return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
  // Interlaced frames store every eighth row first, then the rows between, in four passes.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    int start = frame.Interlace ? kStart[pass] : 0;
    int step = frame.Interlace ? kStep[pass] : 1;
    for (std::int64_t y = start; y < fh; y += step) {
      if (DGifGetLine(gif, line.data(), static_cast<int>(fw)) == GIF_ERROR)
        return CorruptGif(error, gif->Error);
      std::uint8_t* row = image.rgba.data() +
                          (static_cast<std::size_t>(frame.Top + y) * static_cast<std::size_t>(cw) +
                           static_cast<std::size_t>(frame.Left)) *
                              4;
      for (std::int64_t x = 0; x < fw; ++x, row += 4) {
        int index = line[static_cast<std::size_t>(x)];
        if (index == transparent || index >= colours->ColorCount) continue;  // stays clear
        const GifColorType& c = colours->Colors[index];
        row[0] = c.Red;
        row[1] = c.Green;
        row[2] = c.Blue;
        row[3] = 255;
      }
    }
  }
  // The later frames are not shown, but a file cut or corrupt in them is still refused: their
  // data is walked (not decoded) up to the trailer.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return CorruptGif(error, gif->Error);
    if (type == TERMINATE_RECORD_TYPE) break;
    GifByteType* block = nullptr;
    if (type == EXTENSION_RECORD_TYPE) {
      int label = 0;
      if (DGifGetExtension(gif, &label, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      int codeSize = 0;
      if (DGifGetImageDesc(gif) == GIF_ERROR) return CorruptGif(error, gif->Error);
      ForgetFrames(gif);
      if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
      while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return CorruptGif(error, gif->Error);
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace engine::image_formats
