// Animated GIF through giflib.
//
// Guarantees
// - Each frame writes only the rectangle that changed since the last frame shown, with a palette
//   of at most 255 colours for the pixels that changed in it; the pixels of the rectangle that
//   did not change are transparent, which keeps them as shown and costs next to nothing once
//   compressed.
// - A frame takes the last frame's palette again while that serves its changed pixels within a
//   few levels, so a colour keeps its index from frame to frame; otherwise it gets a palette of
//   its own, exact when the changed pixels have 255 colours or fewer.
// - Frame times add up to the recording's: delays are whole hundredths of a second, each frame's
//   taken from the running total, so 30 frames a second alternate 3 and 4 hundredths.
//
// Algorithm
// - The changed rectangle is the bounding box of the pixels that differ from the last picture.
// - Colours are counted in cells of 5 bits a channel (32,768 cells), each keeping the sum of its
//   exact colours; the cells are split by median cut (the box with the most pixels along its
//   longest side) into at most 255 boxes, whose colours make the palette: each box's mean, or
//   the one exact colour that holds most of its pixels (a flat background stays exact). Each
//   cell then takes the entry nearest to its centre.
// - A frame is held until the next one comes, as its delay is known only then.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/record/encoder.h"

namespace engine::record {

void ScaleNearest(const Image& in, int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * in.height / height);
    const std::uint8_t* row = &in.rgba[static_cast<std::size_t>(sy) * in.width * 4];
    std::uint8_t* dst = &out.rgba[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * in.width / width);
      std::memcpy(dst + x * 4, row + sx * 4, 4);
    }
  }
}

namespace {

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF error " + std::to_string(code);
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A rectangle's colours as at most 256 palette entries and one index a pixel; `transparent`
// (when not -1) is the index of the pixels that keep what the frame before showed.
struct Quantised {
  Rect rect;
  std::vector<GifColorType> palette;
  std::vector<GifPixelType> indexes;
  int transparent = -1;
};

class Quantiser {
 public:
  // With `previous`, the pixels of the rectangle that are as they were there are left
  // transparent (the frame before shows through) and take no part in the palette. The palette
  // of the last frame is taken again while it serves the changed pixels well: the same colour
  // then gets the same index as in the pixels around it, where a palette of its own would shade
  // a moving picture's trail a little apart from a background left as it was.
  void Run(const Image& picture, Rect rect, const Image* previous, Quantised& out) {
    out.rect = rect;
    Count(picture, rect, previous, kColours);
    const bool reused = !palette_.empty() && Fits(MapCells(palette_));
    const bool exact = !reused && exact_;
    if (!reused) {
      if (exact) {
        ExactPalette(palette_);
      } else {
        Cut(kColours);
        palette_.clear();
        for (const Box& b : boxes_) palette_.push_back(Mean(b));
      }
      MapCells(palette_);
    }
    out.palette = palette_;
    out.transparent = previous ? static_cast<int>(out.palette.size()) : -1;
    if (previous) out.palette.push_back({0, 0, 0});
    out.indexes.resize(static_cast<std::size_t>(rect.width) * rect.height);
    GifPixelType* dst = out.indexes.data();
    EachPixel(picture, rect, previous, [&](const std::uint8_t* p, bool changed) {
      if (!changed)
        *dst++ = static_cast<GifPixelType>(out.transparent);
      else
        *dst++ = exact ? exactIndex_.at(Key(p)) : cellIndex_[Cell(p)];
    });
  }

 private:
  struct Box {
    int lo[3], hi[3];  // cell coordinates, inclusive
    std::uint64_t pixels = 0;
  };
  static constexpr int kCells = 1 << 15;

  // Calls visit(pixel, changed) for each pixel of the rectangle, row by row; a pixel is changed
  // when there is no previous picture or its colour differs from the previous picture's there.
  template <typename Visit>
  static void EachPixel(const Image& picture, Rect rect, const Image* previous, Visit visit) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(rect.x)) * 4;
      const std::uint8_t* p = &picture.rgba[at];
      const std::uint8_t* q = previous ? &previous->rgba[at] : nullptr;
      for (int x = 0; x < rect.width; ++x, p += 4) {
        const bool changed = !q || std::memcmp(p, q, 3) != 0;
        if (q) q += 4;
        visit(p, changed);
      }
    }
  }

  static int Cell(const std::uint8_t* p) {
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3;
  }
  static std::uint32_t Key(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }

  void Count(const Image& picture, Rect rect, const Image* previous, int colours) {
    count_.assign(kCells, 0);
    firstCount_.assign(kCells, 0);
    first_.resize(kCells);
    sum_.assign(static_cast<std::size_t>(kCells) * 3, 0);
    exactIndex_.clear();
    const std::size_t most = static_cast<std::size_t>(colours);
    bool exact = true;
    EachPixel(picture, rect, previous, [&](const std::uint8_t* p, bool changed) {
      if (!changed) return;
      const int c = Cell(p);
      const std::uint32_t key = Key(p);
      if (count_[c] == 0) {
        first_[c] = key;
        firstCount_[c] = 1;
      } else if (first_[c] == key) {
        ++firstCount_[c];
      }
      ++count_[c];
      sum_[c * 3] += p[0];
      sum_[c * 3 + 1] += p[1];
      sum_[c * 3 + 2] += p[2];
      if (exact) {
        exactIndex_.emplace(Key(p), 0);
        exact = exactIndex_.size() <= most;
      }
    });
    exact_ = exact;
  }

  // The exact colours, when there are few enough, each with its index.
  void ExactPalette(std::vector<GifColorType>& palette) {
    palette.clear();
    for (auto& [key, index] : exactIndex_) {
      index = static_cast<GifPixelType>(palette.size());
      palette.push_back({static_cast<GifByteType>(key >> 16),
                         static_cast<GifByteType>(key >> 8 & 0xff),
                         static_cast<GifByteType>(key & 0xff)});
    }
  }

  struct Fit {
    double meanSquare = 0;  // over the pixels
    int worstSquare = 0;    // over the cells
  };
  // A palette serves the pixels when they lie within a few levels of their entries.
  static bool Fits(Fit fit) {
    return fit.meanSquare <= 3 * 5 * 5 && fit.worstSquare <= 3 * 24 * 24;
  }

  std::uint64_t PixelsIn(const Box& b) const {
    std::uint64_t n = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) n += count_[r << 10 | g << 5 | bl];
    return n;
  }

  // Shrinks the box to the cells it holds pixels in.
  void Shrink(Box& b) const {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl)
          if (count_[r << 10 | g << 5 | bl]) {
            const int c[3] = {r, g, bl};
            for (int k = 0; k < 3; ++k) {
              lo[k] = std::min(lo[k], c[k]);
              hi[k] = std::max(hi[k], c[k]);
            }
          }
    for (int k = 0; k < 3; ++k) {
      b.lo[k] = lo[k];
      b.hi[k] = hi[k];
    }
  }

  void Cut(int colours) {
    boxes_.clear();
    Box all{{0, 0, 0}, {31, 31, 31}, 0};
    Shrink(all);
    all.pixels = PixelsIn(all);
    boxes_.push_back(all);
    while (boxes_.size() < static_cast<std::size_t>(colours)) {
      // The box with the most pixels that can still be split.
      Box* pick = nullptr;
      for (Box& b : boxes_)
        if ((b.lo[0] < b.hi[0] || b.lo[1] < b.hi[1] || b.lo[2] < b.hi[2]) &&
            (!pick || b.pixels > pick->pixels))
          pick = &b;
      if (!pick) break;
      int axis = 0;
      for (int k = 1; k < 3; ++k)
        if (pick->hi[k] - pick->lo[k] > pick->hi[axis] - pick->lo[axis]) axis = k;
      // The plane where half the box's pixels lie below.
      std::array<std::uint64_t, 32> plane{};
      for (int r = pick->lo[0]; r <= pick->hi[0]; ++r)
        for (int g = pick->lo[1]; g <= pick->hi[1]; ++g)
          for (int bl = pick->lo[2]; bl <= pick->hi[2]; ++bl) {
            const int c[3] = {r, g, bl};
            plane[c[axis]] += count_[r << 10 | g << 5 | bl];
          }
      std::uint64_t below = 0;
      int split = pick->lo[axis];
      for (int v = pick->lo[axis]; v < pick->hi[axis]; ++v) {
        below += plane[v];
        split = v;
        if (below * 2 >= pick->pixels) break;
      }
      Box upper = *pick;
      pick->hi[axis] = split;
      upper.lo[axis] = split + 1;
      Shrink(*pick);
      Shrink(upper);
      pick->pixels = below;
      upper.pixels = PixelsIn(upper);
      pick->pixels = PixelsIn(*pick);
      boxes_.push_back(upper);
    }
  }

  // The box's colour: the mean of its pixels, unless one exact colour holds most of them (a flat
  // background): then that colour, so that it comes out the same in every frame's palette and
  // the pixels a frame leaves as they were never differ by a shade from those it writes again.
  GifColorType Mean(const Box& b) const {
    std::uint64_t s[3] = {0, 0, 0}, n = 0;
    std::uint32_t topCount = 0, top = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          const int c = r << 10 | g << 5 | bl;
          n += count_[c];
          for (int k = 0; k < 3; ++k) s[k] += sum_[c * 3 + k];
          if (firstCount_[c] > topCount) {
            topCount = firstCount_[c];
            top = first_[c];
          }
        }
    if (n == 0) return {0, 0, 0};
    if (static_cast<std::uint64_t>(topCount) * 2 >= n)
      return {static_cast<GifByteType>(top >> 16), static_cast<GifByteType>(top >> 8 & 0xff),
              static_cast<GifByteType>(top & 0xff)};
    return {static_cast<GifByteType>((s[0] + n / 2) / n),
            static_cast<GifByteType>((s[1] + n / 2) / n),
            static_cast<GifByteType>((s[2] + n / 2) / n)};
  }

  // Each cell takes the entry nearest to its centre: the same colour gets the same entry in
  // every frame of one palette. Returns how far the pixels are from their entries.
  Fit MapCells(const std::vector<GifColorType>& palette) {
    cellIndex_.assign(kCells, 0);
    Fit fit;
    std::uint64_t pixels = 0, square = 0;
    for (int c = 0; c < kCells; ++c) {
      const std::uint32_t n = count_[c];
      if (!n) continue;
      const int centre[3] = {(c >> 10 & 31) << 3 | 4, (c >> 5 & 31) << 3 | 4, (c & 31) << 3 | 4};
      int best = 0, bestDistance = 1 << 30;
      for (std::size_t k = 0; k < palette.size(); ++k) {
        const int dr = centre[0] - palette[k].Red, dg = centre[1] - palette[k].Green,
                  db = centre[2] - palette[k].Blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<int>(k);
        }
      }
      cellIndex_[c] = static_cast<GifPixelType>(best);
      // From the pixels' own mean colour, which the centre stands for.
      const GifColorType& e = palette[static_cast<std::size_t>(best)];
      const int dr = static_cast<int>(sum_[c * 3] / n) - e.Red,
                dg = static_cast<int>(sum_[c * 3 + 1] / n) - e.Green,
                db = static_cast<int>(sum_[c * 3 + 2] / n) - e.Blue;
      const int d = dr * dr + dg * dg + db * db;
      pixels += n;
      square += static_cast<std::uint64_t>(d) * n;
      fit.worstSquare = std::max(fit.worstSquare, d);
    }
    fit.meanSquare = pixels ? static_cast<double>(square) / static_cast<double>(pixels) : 0;
    return fit;
  }

  std::vector<std::uint32_t> count_;
  // Each cell's first exact colour and how many of its pixels have exactly that colour.
  std::vector<std::uint32_t> first_, firstCount_;
  std::vector<std::uint64_t> sum_;
  std::vector<Box> boxes_;
  std::vector<GifPixelType> cellIndex_;
  std::unordered_map<std::uint32_t, GifPixelType> exactIndex_;
  bool exact_ = false;
  std::vector<GifColorType> palette_;   // the last frame's, without its transparent entry
  static constexpr int kColours = 255;  // and one transparent
};

class GifEncoder : public Encoder {
 public:
  ~GifEncoder() override {
    if (gif_) {
      int ignored = 0;
      EGifCloseFile(gif_, &ignored);
    }
  }

  bool Open(const std::string& file, const RecordSettings& settings, std::string* error) override {
    settings_ = settings;
    int code = 0;
    gif_ = EGifOpenFileName(file.c_str(), false, &code);
    if (!gif_) return Fail(error, GifError(code));
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, settings.width, settings.height, 8, 0, nullptr) == GIF_ERROR)
      return Fail(error, GifError(gif_->Error));
    // Loop for ever.
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof app, app) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return Fail(error, GifError(gif_->Error));
    return true;
  }

  bool AddVideo(const Image& picture, std::int64_t index, std::string* error) override {
    const Image* frame = &picture;
    if (picture.width != settings_.width || picture.height != settings_.height) {
      ScaleNearest(picture, settings_.width, settings_.height, scaled_);
      frame = &scaled_;
    }
    Rect changed = Changed(*frame);
    if (changed.width == 0) return true;  // the held frame stays on screen longer
    if (held_ && !WriteHeld(index, error)) return false;
    quantiser_.Run(*frame, changed, last_.Empty() ? nullptr : &last_, next_);
    std::swap(next_, heldFrame_);
    held_ = true;
    heldIndex_ = index;
    // Changes are found against the source pictures, so quantisation noise never counts as one.
    last_ = *frame;
    return true;
  }

  bool AddAudio(std::span<const float>, std::string*) override { return true; }

  bool Close(std::string* error) override {
    if (!held_) {
      // A recording with no picture still makes a valid file: one black frame.
      Quantised black;
      black.rect = {0, 0, settings_.width, settings_.height};
      black.palette = {{0, 0, 0}};
      black.indexes.assign(static_cast<std::size_t>(settings_.width) * settings_.height, 0);
      heldFrame_ = std::move(black);
      held_ = true;
      heldIndex_ = 0;
    }
    if (!WriteHeld(heldIndex_ + 1, error)) return false;
    int code = 0;
    GifFileType* gif = gif_;
    gif_ = nullptr;
    if (EGifCloseFile(gif, &code) == GIF_ERROR) return Fail(error, GifError(code));
    return true;
  }

 private:
  Rect Changed(const Image& frame) const {
    if (last_.Empty()) return {0, 0, frame.width, frame.height};
    int x0 = frame.width, y0 = frame.height, x1 = -1, y1 = -1;
    const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
      const std::uint8_t* a = &frame.rgba[y * row];
      const std::uint8_t* b = &last_.rgba[y * row];
      if (std::memcmp(a, b, row) == 0) continue;
      y0 = std::min(y0, y);
      y1 = y;
      int first = 0, last = frame.width - 1;
      while (first < x0 && std::memcmp(a + first * 4, b + first * 4, 3) == 0) ++first;
      while (last > x1 && std::memcmp(a + last * 4, b + last * 4, 3) == 0) --last;
      x0 = std::min(x0, first);
      x1 = std::max(x1, last);
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // Writes the held frame, shown until the frame of `nextIndex`.
  bool WriteHeld(std::int64_t nextIndex, std::string* error) {
    auto centis = [&](std::int64_t index) {
      return static_cast<std::int64_t>(
          std::llround(static_cast<double>(index) * 100.0 / settings_.fps));
    };
    const int delay = static_cast<int>(
        std::clamp<std::int64_t>(centis(nextIndex) - centis(heldIndex_), 1, 65535));
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delay;
    gcb.TransparentColor =
        heldFrame_.transparent >= 0 ? heldFrame_.transparent : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const std::size_t length = EGifGCBToExtension(&gcb, ext);
    const Quantised& q = heldFrame_;
    int bits = 1;
    while ((1 << bits) < static_cast<int>(q.palette.size())) ++bits;
    std::vector<GifColorType> colours = q.palette;
    colours.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    if (!map) return Fail(error, "out of memory");
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext) !=
                  GIF_ERROR &&
              EGifPutImageDesc(gif_, q.rect.x, q.rect.y, q.rect.width, q.rect.height, false, map) !=
                  GIF_ERROR;
    GifFreeMapObject(map);
    for (int y = 0; ok && y < q.rect.height; ++y)
      ok = EGifPutLine(
               gif_,
               const_cast<GifPixelType*>(&q.indexes[static_cast<std::size_t>(y) * q.rect.width]),
               q.rect.width) != GIF_ERROR;
    if (!ok) return Fail(error, GifError(gif_->Error));
    held_ = false;
    return true;
  }

  RecordSettings settings_;
  GifFileType* gif_ = nullptr;
  Quantiser quantiser_;
  Image last_, scaled_;
  Quantised heldFrame_, next_;
  bool held_ = false;
  std::int64_t heldIndex_ = 0;
};

}  // namespace

std::unique_ptr<Encoder> MakeGifEncoder() { return std::make_unique<GifEncoder>(); }

}  // namespace engine::record
