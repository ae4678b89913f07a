#include "overlap_grid.h"

#include <cmath>

#include "engine/core/prefetch.h"

namespace engine::physics_detail {

void Grid::Build(const std::vector<Proxy>& proxies, float largestExtent, Bounds centres) {
  const std::size_t n = proxies.size();
  // A little wider than the widest box, so that rounding never puts the centres of two boxes
  // that meet two cells apart, however far from the origin they are.
  const float magnitude = std::max({std::fabs(centres.lower.x), std::fabs(centres.lower.y),
                                    std::fabs(centres.upper.x), std::fabs(centres.upper.y)});
  inverse_ = 1.0f / (largestExtent * 1.01f + magnitude * 1e-6f + 1e-30f);
  origin_ = centres.lower;
  // The cells the bounds span, counted as the cells of the centres are.
  const double spanX = Steps(centres.upper.x, origin_.x) + 1.0;
  const double spanY = Steps(centres.upper.y, origin_.y) + 1.0;
  const double most = 4.0 * static_cast<double>(n) + 256;
  if ((spanX + 2) * (spanY + 2) <= most) {
    wrap_ = false;
    width_ = static_cast<std::uint32_t>(spanX) + 2;
    height_ = static_cast<std::uint32_t>(spanY) + 2;
  } else {
    wrap_ = true;
    const double across = std::clamp(std::floor(std::sqrt(most * spanX / spanY)), 1.0, spanX);
    width_ = static_cast<std::uint32_t>(across);
    height_ = static_cast<std::uint32_t>(std::clamp(std::floor(most / across), 1.0, spanY));
  }
  const std::size_t cells = std::size_t{width_} * height_;

  start_.assign(cells + 1, 0);
  cellOf_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [cx, cy] = CellOf(proxies[i].center);
    cellOf_[i] = cy * width_ + cx;
    ++start_[cellOf_[i] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  // Each proxy's place: its cell's next free one (start_ walks on to the cell's end and is moved
  // back a cell afterwards).
  order_.resize(n);
  placedAt_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t at = start_[cellOf_[i]]++;
    placedAt_[i] = at;
    order_[at] = i;
  }
  std::copy_backward(start_.begin(), start_.end() - 1, start_.end());
  start_[0] = 0;
  // The entries, read off the proxies in the grid's order. A few entries past the end, never
  // taken, let a run's last four be loaded together.
  const std::size_t padded = n + kLanes;
  for (auto* field : {&lowerX_, &lowerY_, &upperX_, &upperY_}) field->resize(padded);
  body_.resize(padded);
  group_.resize(padded);
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) Prefetch(&proxies[order_[k + kAhead]]);
    const Proxy& p = proxies[order_[k]];
    const Bounds b = BoundsOf(p);
    lowerX_[k] = b.lower.x;
    lowerY_[k] = b.lower.y;
    upperX_[k] = b.upper.x;
    upperY_[k] = b.upper.y;
    body_[k] = p.body;
    group_[k] = p.group;
  }
}

}  // namespace engine::physics_detail
