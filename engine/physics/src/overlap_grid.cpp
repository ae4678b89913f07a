#include "overlap_grid.h"

namespace engine::physics_detail {

void Grid::Build(std::vector<Proxy>& proxies, float largestExtent) {
  reach_ = largestExtent;
  // A little slack, so that rounding never leaves a touching neighbour outside the block.
  inverse_ = 1.0f / (largestExtent * 0.505f + 1e-6f);
  const std::size_t n = proxies.size();
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  mask_ = static_cast<std::uint32_t>(size - 1);

  start_.assign(size + 1, 0);
  placedAt_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [cx, cy] = CellOf(BoundsOf(proxies[i]).lower);
    placedAt_[i] = Bucket(cx, cy);
    ++start_[placedAt_[i] + 1];
  }
  for (std::size_t b = 0; b < size; ++b) start_[b + 1] += start_[b];
  // Each proxy's place: its bucket's next free one (start_ walks on to the bucket's end and is
  // moved back a bucket afterwards).
  for (std::size_t i = 0; i < n; ++i) placedAt_[i] = start_[placedAt_[i]]++;
  std::copy_backward(start_.begin(), start_.end() - 1, start_.end());
  start_[0] = 0;
  // The proxies are moved along the cycles of the permutation, so that no second list of them
  // is needed: the one in hand goes to its place and the one there is taken up. A place moved
  // to is marked in its top bit (places are far below 2^31), and the marks are cleared after.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (placedAt_[i] & kMoved) continue;
    Proxy carried = proxies[i];
    for (std::uint32_t from = i;;) {
      const std::uint32_t to = placedAt_[from];
      placedAt_[from] = to | kMoved;
      std::swap(carried, proxies[to]);
      if (to == i) break;
      from = to;
    }
  }
  for (std::uint32_t& at : placedAt_) at &= ~kMoved;
  // The entries, read off the proxies now in their places. A few entries past the end, never
  // taken, let a run's last four be loaded together.
  const std::size_t padded = n + kLanes;
  for (auto* field : {&lowerX_, &lowerY_, &upperX_, &upperY_}) field->resize(padded);
  body_.resize(padded);
  group_.resize(padded);
  for (std::size_t k = 0; k < n; ++k) {
    const Proxy& p = proxies[k];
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
