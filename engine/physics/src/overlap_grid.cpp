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

  // Room for the most cells the count allows, taken once: bounds that drift from step to step
  // then never move the table (a freed table would stay in the heap beside the new one).
  if (cells_.capacity() < most + 1) cells_.reserve(static_cast<std::size_t>(most) + 1);
  cells_.assign(cells + 1, Cell{});
  // The cell of each proxy, in slot order for now.
  std::vector<std::uint32_t>& cellOf = cellAt_;
  cellOf.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [cx, cy] = CellOf(proxies[i].center);
    cellOf[i] = cy * width_ + cx;
  }
  // The cells are far apart in memory: each is asked for a few proxies ahead.
  constexpr std::size_t kCellsAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kCellsAhead < n) PrefetchForWrite(&cells_[cellOf[i + kCellsAhead]]);
    // The cell's first entry sets its group, any other of another group clears it. No branch:
    // whether a cell was empty is hard to predict.
    const std::uint32_t group = proxies[i].group;
    Cell& cell = cells_[cellOf[i]];
    const std::uint32_t keep = (cell.start == 0) | (cell.group == group);
    cell.group = group & (0u - keep);
    ++cell.start;
  }
  // Counts to ends; then each proxy, the last first, takes its cell's last free place, which
  // leaves each cell's start where its entries begin, in slot order.
  for (std::size_t c = 1; c < cells; ++c) cells_[c].start += cells_[c - 1].start;
  cells_[cells].start = static_cast<std::uint32_t>(n);
  order_.resize(n);
  for (std::uint32_t i = static_cast<std::uint32_t>(n); i-- > 0;) {
    if (i >= kCellsAhead) PrefetchForWrite(&cells_[cellOf[i - kCellsAhead]]);
    order_[--cells_[cellOf[i]].start] = i;
  }
  // The entries, read off the proxies in the grid's order. A few entries past the end, never
  // taken, let a run's last four be loaded together.
  const std::size_t padded = n + kLanes;
  for (auto* field : {&lowerX_, &lowerY_, &upperX_, &upperY_}) field->resize(padded);
  body_.resize(padded);
  group_.resize(padded);
  constexpr std::size_t kAhead = 24;
  for (std::size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) PrefetchAll(&proxies[order_[k + kAhead]]);
    const Proxy& p = proxies[order_[k]];
    const auto [cx, cy] = CellOf(p.center);  // worked out again, as the proxy is at hand
    cellAt_[k] = cy * width_ + cx;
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
