#include "engine/physics/nearest_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The cell of a coordinate along one axis, clamped into the grid (clamped first, so that
// truncation rounds down).
int CellIndex(double v, double origin, double inverse, int count) {
  const double c = std::min(std::max((v - origin) * inverse, 0.0), double(count - 1));
  return static_cast<int>(c);
}

// Wide margins for rounding (of the cell a point was filed in, and of the float distance): a
// point at exactly the best distance must still be visited, as it may come earlier in the list.
constexpr double kRelative = 1e-4, kOfCell = 1e-6;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

int NearestGrid::CellX(double x) const { return CellIndex(x, originX_, inverse_, width_); }
int NearestGrid::CellY(double y) const { return CellIndex(y, originY_, inverse_, height_); }

void NearestGrid::Clear() {
  xy_.clear();
  z_.clear();
  index_.clear();
  starts_.clear();
  blocks_.clear();
  width_ = height_ = blocksWide_ = blocksHigh_ = 0;
}

namespace {

// About eight points a cell (fewer cells to sort and to visit; a query skips most of their
// points by the squared distance alone: measured best of 2, 4, 8 and 16 in a crowd); a line of
// points gets a row of cells, two points a cell, never more than 2048 a side.
double CellFor(double n, double w, double h) {
  const double longest = std::max(w, h);
  const double cell = std::max({std::sqrt(w * h * 8 / n), longest * 2 / n, longest / 2048});
  if (cell > 0 && std::isfinite(cell)) return cell;
  return longest > 0 && std::isfinite(longest) ? longest : 1;
}

}  // namespace

void NearestGrid::Plan(const Seen& seen) {
  const double w = double(seen.maxX) - seen.minX, h = double(seen.maxY) - seen.minY;
  const double cell = CellFor(double(seen.points), w, h);
  // A margin of a few cells, so that a crowd that drifts keeps its grid for many builds.
  const double margin = std::isfinite(w + h) ? 2 * cell + std::max(w, h) / 32 : 0;
  originX_ = seen.minX - margin;
  originY_ = seen.minY - margin;
  cell_ = cell;
  inverse_ = 1 / cell;
  auto cells = [&](double extent) {
    return std::clamp(static_cast<int>(std::min((extent + 2 * margin) * inverse_, 4096.0)) + 1, 1,
                      4097);
  };
  width_ = cells(w);
  height_ = cells(h);
}

void NearestGrid::Finish(float minX, float minY, float maxX, float maxY) {
  const std::size_t count = points_.size();
  Seen seen{count, minX, minY, maxX, maxY};
  if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY))) {
    // An infinite coordinate, or no point at all: the bounds of the finite points alone.
    seen = {0, kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const Vec3& p : points_) {
      if (!Finite(p)) continue;
      ++seen.points;
      seen.minX = std::min(seen.minX, p.x);
      seen.maxX = std::max(seen.maxX, p.x);
      seen.minY = std::min(seen.minY, p.y);
      seen.maxY = std::max(seen.maxY, p.y);
    }
    if (seen.points == 0) {
      Clear();
      return;
    }
  }
  // The last grid serves while it holds every point and its cells suit the crowd (neither too
  // small nor too large by half, not much room to spare). Holes count as points here.
  bool fits = width_ > 0 && seen.minX >= originX_ && seen.maxX < originX_ + width_ * cell_ &&
              seen.minY >= originY_ && seen.maxY < originY_ + height_ * cell_;
  if (fits) {
    const double w = double(seen.maxX) - seen.minX, h = double(seen.maxY) - seen.minY;
    const double ideal = CellFor(double(seen.points), w, h);
    const double needed = (w + 4 * ideal) * (h + 4 * ideal);
    fits = cell_ < 1.5 * ideal && 1.5 * cell_ > ideal &&
           double(width_) * double(height_) * cell_ * cell_ < 5 * needed;
  }
  if (!fits) Plan(seen);

  // Each point's cell, and how many each cell holds.
  const std::size_t cells = std::size_t(width_) * std::size_t(height_);
  starts_.assign(cells + 1, 0);
  cellOf_.resize(count);
  std::uint32_t* starts = starts_.data();
  std::uint32_t* cellOf = cellOf_.data();
  const Vec3* points = points_.data();
  std::size_t n = 0;
  std::uint32_t firstZ = 0;
  bool otherZ = false;  // the same bits: -0 and 0 differ in what a search hands back
  for (std::size_t k = 0; k < count; ++k) {
    const Vec3 p = points[k];
    if (!Finite(p)) {
      cellOf[k] = kNone;
      continue;
    }
    const std::uint32_t z = std::bit_cast<std::uint32_t>(p.z);
    if (n++ == 0) firstZ = z;
    otherZ |= z != firstZ;
    const std::uint32_t c = static_cast<std::uint32_t>(CellY(p.y) * width_ + CellX(p.x));
    cellOf[k] = c;
    ++starts[c];
  }
  if (n == 0) {
    Clear();
    return;
  }
  blocksWide_ = (width_ + (1 << kBlockShift) - 1) >> kBlockShift;
  blocksHigh_ = (height_ + (1 << kBlockShift) - 1) >> kBlockShift;
  sameZ_ = otherZ ? 0 : std::bit_cast<float>(firstZ);

  // A counting sort by cell keeps list order within each cell. starts_[c] counts cell c, then
  // holds where it begins, then (after the points are placed) where it ends, and finally moves
  // up one place to where it begins again.
  std::uint32_t begin = 0;
  for (std::size_t c = 0; c < cells; ++c) begin += std::exchange(starts[c], begin);
  xy_.resize(n);
  index_.resize(n);
  z_.resize(otherZ ? n : 0);
  XY* xy = xy_.data();
  std::uint32_t* index = index_.data();
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t c = cellOf[k];
    if (c == kNone) continue;
    const std::uint32_t at = starts[c]++;
    xy[at] = {points[k].x, points[k].y};
    index[at] = static_cast<std::uint32_t>(k);
    if (otherZ) z_[at] = points[k].z;
  }
  for (std::size_t c = cells; c > 0; --c) starts[c] = starts[c - 1];
  starts[0] = 0;

  blocks_.assign(std::size_t(blocksWide_) * std::size_t(blocksHigh_), 0);
  for (int cy = 0; cy < height_; ++cy) {
    const std::uint32_t* row = &starts[std::size_t(cy) * std::size_t(width_)];
    std::uint32_t* blockRow = &blocks_[std::size_t(cy >> kBlockShift) * std::size_t(blocksWide_)];
    for (int cx = 0; cx < width_; ++cx) blockRow[cx >> kBlockShift] += row[cx + 1] - row[cx];
  }
}

// One query: the best point so far, and how far a point may be to still matter.
class NearestGrid::Search {
 public:
  Search(const NearestGrid& grid, Vec3 from) : g_(grid), from_(from) {
    const float dz = from.z - grid.sameZ_;
    dz2_ = dz * dz;
  }
  const Hit& best() const { return best_; }

  // Whether the box of cells x0..x1, y0..y1 may hold a point as near as the best one.
  bool Reaches(int x0, int y0, int x1, int y1) const {
    const double left = g_.originX_ + x0 * g_.cell_, right = g_.originX_ + (x1 + 1) * g_.cell_;
    const double low = g_.originY_ + y0 * g_.cell_, high = g_.originY_ + (y1 + 1) * g_.cell_;
    const double gx = std::max({0.0, left - from_.x, from_.x - right});
    const double gy = std::max({0.0, low - from_.y, from_.y - high});
    return gx * gx + gy * gy <= reach_ * reach_;
  }

  // A cell inside the grid.
  void Cell(int cx, int cy) {
    const std::size_t c = std::size_t(cy) * std::size_t(g_.width_) + std::size_t(cx);
    if (!Reaches(cx, cy, cx, cy)) return;
    std::uint32_t k = g_.starts_[c];
    const std::uint32_t end = g_.starts_[c + 1];
    if (g_.z_.empty()) {
      for (; k < end; ++k) {
        const XY p = g_.xy_[k];
        const float dx = from_.x - p.x, dy = from_.y - p.y;
        Consider(dx * dx + dy * dy + dz2_, k);
      }
    } else {
      for (; k < end; ++k) {
        const XY p = g_.xy_[k];
        const float dx = from_.x - p.x, dy = from_.y - p.y, dz = from_.z - g_.z_[k];
        Consider(dx * dx + dy * dy + dz * dz, k);
      }
    }
  }

  // The cells at ring distance k from (cx, cy), as far as they are in the grid.
  void Ring(int cx, int cy, int k) {
    ForEachOnRing(cx, cy, k, g_.width_, g_.height_, [this](int x, int y) { Cell(x, y); });
  }

  // The blocks at ring distance j from block (bx, by), leaving out the cells within `skip`
  // rings of cell (cx, cy), which were visited before.
  void BlockRing(int bx, int by, int j, int cx, int cy, int skip) {
    ForEachOnRing(bx, by, j, g_.blocksWide_, g_.blocksHigh_, [&](int x, int y) {
      if (g_.blocks_[std::size_t(y) * std::size_t(g_.blocksWide_) + std::size_t(x)] == 0) return;
      const int x0 = x << kBlockShift, x1 = std::min(x0 + (1 << kBlockShift), g_.width_) - 1;
      const int y0 = y << kBlockShift, y1 = std::min(y0 + (1 << kBlockShift), g_.height_) - 1;
      if (!Reaches(x0, y0, x1, y1)) return;
      for (int cy2 = y0; cy2 <= y1; ++cy2)
        for (int cx2 = x0; cx2 <= x1; ++cx2)
          if (std::abs(cx2 - cx) > skip || std::abs(cy2 - cy) > skip) Cell(cx2, cy2);
    });
  }

  // Whether the search is over once cells x0..x1, y0..y1 are visited: every cell left lies
  // beyond a side of that box that still has cells past it, at least that side's distance away.
  bool Done(int x0, int y0, int x1, int y1) const {
    double bound = std::numeric_limits<double>::infinity();
    bool more = false;
    if (x0 > 0) {
      more = true;
      bound = std::min(bound, from_.x - (g_.originX_ + x0 * g_.cell_));
    }
    if (x1 + 1 < g_.width_) {
      more = true;
      bound = std::min(bound, g_.originX_ + (x1 + 1) * g_.cell_ - from_.x);
    }
    if (y0 > 0) {
      more = true;
      bound = std::min(bound, from_.y - (g_.originY_ + y0 * g_.cell_));
    }
    if (y1 + 1 < g_.height_) {
      more = true;
      bound = std::min(bound, g_.originY_ + (y1 + 1) * g_.cell_ - from_.y);
    }
    return !more || bound > reach_;
  }

 private:
  // Visits the squares at ring distance k from (cx, cy) of a w x h grid that lie in it: the
  // row below, the row above, then the columns left and right between them.
  template <class Visit>
  static void ForEachOnRing(int cx, int cy, int k, int w, int h, Visit&& visit) {
    if (k == 0) return visit(cx, cy);
    const int x0 = std::max(cx - k, 0), x1 = std::min(cx + k, w - 1);
    if (cy - k >= 0)
      for (int x = x0; x <= x1; ++x) visit(x, cy - k);
    if (cy + k < h)
      for (int x = x0; x <= x1; ++x) visit(x, cy + k);
    const int y0 = std::max(cy - k + 1, 0), y1 = std::min(cy + k - 1, h - 1);
    if (cx - k >= 0)
      for (int y = y0; y <= y1; ++y) visit(cx - k, y);
    if (cx + k < w)
      for (int y = y0; y <= y1; ++y) visit(cx + k, y);
  }

  // Entry k at squared distance s, computed as Distance computes it before the root.
  void Consider(float s, std::uint32_t k) {
    if (!(s <= limit_)) return;  // farther than the best for sure (or infinitely far)
    const float d = std::sqrt(s);
    if (d > best_.distance) return;
    const std::uint32_t index = g_.index_[k];
    if (d < best_.distance || index < best_.index) {
      const XY p = g_.xy_[k];
      best_ = {index, d, {p.x, p.y, g_.z_.empty() ? g_.sameZ_ : g_.z_[k]}};
      // A root no larger than d needs a square below d² (1 + 2^-23); the limit leaves room.
      const double dd = d;
      const float square = static_cast<float>(dd * dd * (1 + 0x1p-22));
      limit_ = square < kInfinity  // and one float up
                   ? std::bit_cast<float>(std::bit_cast<std::uint32_t>(square) + 1)
                   : square;
      reach_ = (dd + kOfCell * g_.cell_) / (1 - kRelative);
    }
  }

  const NearestGrid& g_;
  const Vec3 from_;
  float dz2_ = 0;
  Hit best_;
  float limit_ = std::numeric_limits<float>::max();
  double reach_ = std::numeric_limits<double>::infinity();
};

NearestGrid::Hit NearestGrid::Nearest(Vec3 from) const {
  // From a point that is not finite every distance is infinite or NaN: nothing wins.
  if (width_ == 0 || !Finite(from)) return {};
  Search search(*this, from);
  const int cx = CellX(from.x), cy = CellY(from.y);
  // The nine cells round the point are read first, row by row: ask for all three rows of
  // points at once rather than one after another.
  const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, width_ - 1);
  for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, height_ - 1); ++y) {
    const std::size_t row = std::size_t(y) * std::size_t(width_);
    const std::uint32_t begin = starts_[row + std::size_t(x0)];
    const std::uint32_t end = starts_[row + std::size_t(x1) + 1];
    if (begin == end) continue;
    __builtin_prefetch(&xy_[begin]);
    __builtin_prefetch(&xy_[end - 1]);
    __builtin_prefetch(&index_[begin]);
  }
  // In a crowd the first ring or two settle it.
  constexpr int kCellRings = 2;
  for (int k = 0; k <= kCellRings; ++k) {
    search.Ring(cx, cy, k);
    if (search.Done(cx - k, cy - k, cx + k, cy + k)) return search.best();
  }
  const int bx = cx >> kBlockShift, by = cy >> kBlockShift;
  for (int j = 0;; ++j) {
    search.BlockRing(bx, by, j, cx, cy, kCellRings);
    constexpr int kBlock = 1 << kBlockShift;
    if (search.Done((bx - j) * kBlock, (by - j) * kBlock, (bx + j + 1) * kBlock - 1,
                    (by + j + 1) * kBlock - 1))
      return search.best();
  }
}

void NearestGrid::Prefetch(Vec3 from) const {
  if (width_ == 0 || !Finite(from)) return;
  const int cx = CellX(from.x), cy = CellY(from.y);
  for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, height_ - 1); ++y) {
    const std::size_t row = std::size_t(y) * std::size_t(width_);
    __builtin_prefetch(&starts_[row + std::size_t(std::max(cx - 1, 0))]);
    __builtin_prefetch(&starts_[row + std::size_t(std::min(cx + 1, width_ - 1)) + 1]);
  }
}

NearestGrid::Hit NearestGrid::Scan(const std::vector<Vec3>& points, Vec3 from) {
  Hit best;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = Distance(from, points[i]);
    if (d < best.distance) best = {static_cast<std::uint32_t>(i), d, points[i]};
  }
  return best;
}

}  // namespace engine
