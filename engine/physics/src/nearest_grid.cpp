#include "engine/physics/nearest_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The cell of a coordinate along one axis, clamped into the grid.
int CellIndex(double v, double origin, double inverse, int count) {
  const double c = std::floor((v - origin) * inverse);
  if (!(c > 0)) return 0;  // NaN cannot reach here, but be safe
  return c >= count - 1 ? count - 1 : static_cast<int>(c);
}

// Whether b beats the best so far, as a scan in list order would decide.
bool Better(float d, std::uint32_t index, const NearestGrid::Hit& best) {
  return d < best.distance ||
         (d == best.distance && best.index != NearestGrid::kNone && index < best.index);
}

}  // namespace

void NearestGrid::Clear() {
  entries_.clear();
  starts_.clear();
  width_ = height_ = 0;
}

void NearestGrid::Build(const std::vector<Vec3>& points) {
  Clear();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::size_t n = 0;
  for (const Vec3& p : points) {
    if (!Finite(p)) continue;
    if (n++ == 0) {
      minX = maxX = p.x;
      minY = maxY = p.y;
    } else {
      minX = std::min(minX, double(p.x));
      maxX = std::max(maxX, double(p.x));
      minY = std::min(minY, double(p.y));
      maxY = std::max(maxY, double(p.y));
    }
  }
  if (n == 0) return;

  // About two points a cell; a line of points gets a row of cells, never more than 2048 a side.
  const double w = maxX - minX, h = maxY - minY, longest = std::max(w, h);
  double cell =
      std::max({std::sqrt(w * h * 2 / double(n)), longest * 2 / double(n), longest / 2048});
  if (!(cell > 0) || !std::isfinite(cell))
    cell = longest > 0 && std::isfinite(longest) ? longest : 1;
  originX_ = minX;
  originY_ = minY;
  cell_ = cell;
  inverse_ = 1 / cell;
  width_ = std::clamp(static_cast<int>(std::min(w * inverse_, 4096.0)) + 1, 1, 4097);
  height_ = std::clamp(static_cast<int>(std::min(h * inverse_, 4096.0)) + 1, 1, 4097);

  // A counting sort by cell keeps list order within each cell.
  const std::size_t cells = std::size_t(width_) * std::size_t(height_);
  starts_.assign(cells + 1, 0);
  cellOf_.assign(points.size(), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec3& p = points[i];
    if (!Finite(p)) continue;
    const int cx = CellIndex(p.x, originX_, inverse_, width_);
    const int cy = CellIndex(p.y, originY_, inverse_, height_);
    cellOf_[i] = static_cast<std::uint32_t>(cy * width_ + cx);
    ++starts_[cellOf_[i] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) starts_[c + 1] += starts_[c];
  entries_.resize(n);
  std::vector<std::uint32_t> cursor(starts_.begin(), starts_.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec3& p = points[i];
    if (!Finite(p)) continue;
    entries_[cursor[cellOf_[i]]++] = {p.x, p.y, p.z, static_cast<std::uint32_t>(i)};
  }
}

template <class F>
void NearestGrid::VisitCell(int cx, int cy, F& f) const {
  if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return;
  const std::size_t c = std::size_t(cy) * std::size_t(width_) + std::size_t(cx);
  for (std::uint32_t k = starts_[c]; k < starts_[c + 1]; ++k) f(entries_[k]);
}

NearestGrid::Hit NearestGrid::Nearest(Vec3 from) const {
  Hit best;
  // From a point that is not finite every distance is infinite or NaN: nothing wins.
  if (width_ == 0 || !Finite(from)) return best;
  const int cx = CellIndex(from.x, originX_, inverse_, width_);
  const int cy = CellIndex(from.y, originY_, inverse_, height_);
  auto visit = [&](const Entry& e) {
    const float d = Distance(from, {e.x, e.y, e.z});
    if (Better(d, e.index, best)) best = {e.index, d};
  };
  for (int k = 0;; ++k) {
    if (k == 0) {
      VisitCell(cx, cy, visit);
    } else {
      for (int x = cx - k; x <= cx + k; ++x) {
        VisitCell(x, cy - k, visit);
        VisitCell(x, cy + k, visit);
      }
      for (int y = cy - k + 1; y <= cy + k - 1; ++y) {
        VisitCell(cx - k, y, visit);
        VisitCell(cx + k, y, visit);
      }
    }
    // Every cell not yet visited lies beyond one side of the block of rings 0..k that still has
    // cells past it; its points are at least that side's distance away in x or y alone.
    double bound = std::numeric_limits<double>::infinity();
    bool more = false;
    if (cx - k > 0) {
      more = true;
      bound = std::min(bound, from.x - (originX_ + (cx - k) * cell_));
    }
    if (cx + k + 1 < width_) {
      more = true;
      bound = std::min(bound, originX_ + (cx + k + 1) * cell_ - from.x);
    }
    if (cy - k > 0) {
      more = true;
      bound = std::min(bound, from.y - (originY_ + (cy - k) * cell_));
    }
    if (cy + k + 1 < height_) {
      more = true;
      bound = std::min(bound, originY_ + (cy + k + 1) * cell_ - from.y);
    }
    if (!more) break;
    // A wide margin for rounding (of the cell a point was filed in, and of the float distance):
    // a point at exactly the best distance must still be visited, as it may come earlier.
    if (best.index != kNone && bound * (1 - 1e-4) - 1e-6 * cell_ > double(best.distance)) break;
  }
  return best;
}

NearestGrid::Hit NearestGrid::Scan(const std::vector<Vec3>& points, Vec3 from) {
  Hit best;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = Distance(from, points[i]);
    if (d < best.distance) best = {static_cast<std::uint32_t>(i), d};
  }
  return best;
}

}  // namespace engine
