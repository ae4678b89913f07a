#pragma once
// Private to engine/physics: the grid that finds the trigger areas whose bounding boxes meet, for
// the overlap pass of every step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/math.h"
#include "overlap_shapes.h"

namespace engine::physics_detail {

// Which filed entries a query takes, besides those whose boxes meet: never the querying body's
// own, and by group either those of another group (or all, for a body of none) or only those of
// the querying body's group.
struct GroupFilter {
  std::uint32_t body;
  std::uint32_t group;
  bool sameGroupOnly;
  static GroupFilter OtherGroups(std::uint32_t body, std::uint32_t group) {
    return {body, group, false};
  }
  static GroupFilter SameGroup(std::uint32_t body, std::uint32_t group) {
    return {body, group, true};
  }
  bool Takes(std::uint32_t entryBody, std::uint32_t entryGroup) const {
    const bool same = entryGroup == group;
    return (entryBody != body) & (sameGroupOnly ? same : (!same | (group == 0)));
  }
};

// A uniform grid over the areas' centres, with cells a little wider than the widest bounding
// box: two boxes that meet have their centres in one cell or in two neighbouring ones. Each area
// is filed in the cell of its centre by a counting sort of 4-byte indices (the areas stay where
// they are), and the filed entries (box, body, group) are copied out field by field in the
// grid's order, so that a run of cells is one run of entries, tested four at a time.
//
// The grid covers the centres' bounds with a ring of empty cells round it, so that every cell
// of the crowd has all eight neighbours and a row of three cells is one run. When the bounds are
// huge for the count (bodies far apart, or spread over a huge area) the cells keep their width
// and the grid wraps round instead, a torus of a few cells an area: a cell then holds the areas
// of every place that wraps onto it, which the box test tells apart. Memory stays a few words an
// area either way. Rebuilt every step into vectors that keep their capacity.
class Grid {
 public:
  // Files the proxies; `centres` bounds their centres.
  void Build(const std::vector<Proxy>& proxies, float largestExtent, Bounds centres);

  std::uint32_t size() const { return static_cast<std::uint32_t>(order_.size()); }
  // The proxy filed at a position.
  std::uint32_t proxyAt(std::uint32_t position) const { return order_[position]; }
  Vec2 lower(std::uint32_t position) const { return {lowerX_[position], lowerY_[position]}; }
  Vec2 upper(std::uint32_t position) const { return {upperX_[position], upperY_[position]}; }

  // Calls visit(a, b) for the pairs of filed positions whose bounding boxes meet and of which
  // the other-groups filter of a takes b: every such pair from one side at least once (a pair
  // found again, when the grid wraps onto itself, comes again). Each entry looks in its own cell
  // after itself, the cell to the right and the three above.
  template <typename Visit>
  void ForEachPair(Visit&& visit) const {
    struct Run {
      std::uint32_t from, to;
    };
    // Cell by cell, the filled ones only, in the grid's order.
    for (std::uint32_t first = 0, end; first < size(); first = end) {
      const std::uint32_t c = cellAt_[first];
      end = cells_[c + 1].start;
      std::uint32_t next[4];
      if (!wrap_) {  // a ring of empty cells: every neighbour is in the grid
        next[0] = c + 1;
        next[1] = c + width_ - 1;
        next[2] = c + width_;
        next[3] = c + width_ + 1;
      } else {
        const std::uint32_t cx = c % width_, cy = c / width_;
        const std::uint32_t up = WrapY(cy + 1) * width_;
        next[0] = cy * width_ + WrapX(cx + 1);
        next[1] = up + WrapX(cx + width_ - 1);
        next[2] = up + cx;
        next[3] = up + WrapX(cx + 1);
      }
      // A cell all of one group has no pair inside, nor with a neighbour all of it: in a crowd
      // most cells have nothing to look at, told without a branch for each neighbour (whether
      // a neighbour is empty or of the same group is hard to predict).
      const std::uint32_t only = cells_[c].group;
      bool any = (only == 0) & (end - first > 1);
      for (std::uint32_t n : next)
        any |= (cells_[n].start != cells_[n + 1].start) & ((only == 0) | (cells_[n].group != only));
      if (!any) continue;
      // The neighbours' entries as runs, neighbours next to each other in the grid's order
      // joined.
      Run runs[4];
      std::uint32_t count = 0;
      for (std::uint32_t n : next) {
        const std::uint32_t from = cells_[n].start, to = cells_[n + 1].start;
        if (from == to || (only != 0 && cells_[n].group == only)) continue;
        if (count > 0 && runs[count - 1].to == from) {
          runs[count - 1].to = to;
        } else {
          runs[count++] = {from, to};
        }
      }
      const bool inside = only == 0;
      // Within the cell, each entry looks after itself only, joined to a run that follows.
      const bool joined = inside && count > 0 && runs[0].from == end;
      for (std::uint32_t a = first; a < end; ++a) {
        const Test test(lower(a), upper(a), GroupFilter::OtherGroups(body_[a], group_[a]));
        const auto take = [&](std::uint32_t b) { visit(a, b); };
        if (inside) Scan(a + 1, joined ? runs[0].to : end, test, take);
        for (std::uint32_t r = joined ? 1 : 0; r < count; ++r)
          Scan(runs[r].from, runs[r].to, test, take);
      }
    }
  }

  // Calls visit(position) for the filed entries that the filter takes and whose bounding boxes
  // meet that of the filed proxy p: every such entry at least once.
  template <typename Visit>
  void ForEachNear(const Proxy& p, const GroupFilter& filter, Visit&& visit) const {
    const Bounds box = BoundsOf(p);  // the same numbers as its entry's
    const Test test(box.lower, box.upper, filter);
    const auto [cx, cy] = CellOf(p.center);
    if (!wrap_) {
      for (std::uint32_t y = cy - 1; y <= cy + 1; ++y)
        Scan(cells_[y * width_ + cx - 1].start, cells_[y * width_ + cx + 2].start, test, visit);
      return;
    }
    for (std::uint32_t y : {WrapY(cy + height_ - 1), cy, WrapY(cy + 1)})
      for (std::uint32_t x : {WrapX(cx + width_ - 1), cx, WrapX(cx + 1)})
        Scan(cells_[y * width_ + x].start, cells_[y * width_ + x + 1].start, test, visit);
  }

 private:
  static constexpr std::uint32_t kLanes = 4;

#if defined(__SSE2__)
  // A query's box and filter, spread over four lanes. An entry passes when its box meets the
  // query's (the same ordered compares as one by one: false for a NaN), its body is not the
  // querying one, and its group passes: for OtherGroups, not equal unless the query's is 0;
  // for SameGroup, equal. As masks: rejected by group = (equal XOR flip) AND active.
  struct Test {
    __m128 lowerX, lowerY, upperX, upperY;
    __m128i body, group, flip, active;
    Test(Vec2 lower, Vec2 upper, const GroupFilter& f)
        : lowerX(_mm_set1_ps(lower.x)),
          lowerY(_mm_set1_ps(lower.y)),
          upperX(_mm_set1_ps(upper.x)),
          upperY(_mm_set1_ps(upper.y)),
          body(_mm_set1_epi32(static_cast<int>(f.body))),
          group(_mm_set1_epi32(static_cast<int>(f.group))),
          flip(_mm_set1_epi32(f.sameGroupOnly ? -1 : 0)),
          active(_mm_set1_epi32(f.sameGroupOnly || f.group != 0 ? -1 : 0)) {}
  };

  // Four entries at a time, with no branch on which pass (hard to predict): every position of a
  // block is written down and only the ones that pass are kept; they are visited after the run.
  template <typename Visit>
  void Scan(std::uint32_t from, std::uint32_t to, const Test& t, Visit& visit) const {
    if (from >= to) return;
    std::uint32_t* out = HitsFor(from, to);
    std::size_t n = 0;
    for (std::uint32_t k = from; k < to; k += kLanes) {
      const __m128 box = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&lowerX_[k]), t.upperX),
                                               _mm_cmpge_ps(_mm_loadu_ps(&upperX_[k]), t.lowerX)),
                                    _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&lowerY_[k]), t.upperY),
                                               _mm_cmpge_ps(_mm_loadu_ps(&upperY_[k]), t.lowerY)));
      const __m128i bodies = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&body_[k]));
      const __m128i groups = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&group_[k]));
      const __m128i rejected = _mm_or_si128(
          _mm_cmpeq_epi32(bodies, t.body),
          _mm_and_si128(_mm_xor_si128(_mm_cmpeq_epi32(groups, t.group), t.flip), t.active));
      unsigned pass =
          static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(rejected), box)));
      if (to - k < kLanes) pass &= (1u << (to - k)) - 1;  // lanes past the run
      for (std::uint32_t lane = 0; lane < kLanes; ++lane) {
        out[n] = k + lane;
        n += (pass >> lane) & 1u;
      }
    }
    for (std::size_t j = 0; j < n; ++j) visit(out[j]);
  }
#else
  struct Test {
    Vec2 lower, upper;
    GroupFilter filter;
    Test(Vec2 l, Vec2 u, const GroupFilter& f) : lower(l), upper(u), filter(f) {}
  };

  template <typename Visit>
  void Scan(std::uint32_t from, std::uint32_t to, const Test& t, Visit& visit) const {
    if (from >= to) return;
    std::uint32_t* out = HitsFor(from, to);
    std::size_t n = 0;
    for (std::uint32_t k = from; k < to; ++k) {
      const bool hit = t.filter.Takes(body_[k], group_[k]) & (lowerX_[k] <= t.upper.x) &
                       (upperX_[k] >= t.lower.x) & (lowerY_[k] <= t.upper.y) &
                       (upperY_[k] >= t.lower.y);
      out[n] = k;
      n += hit;
    }
    for (std::size_t j = 0; j < n; ++j) visit(out[j]);
  }
#endif

  // Room for every position of the run from `from` to `to`, rounded up to whole blocks.
  std::uint32_t* HitsFor(std::uint32_t from, std::uint32_t to) const {
    if (hits_.size() < to - from + kLanes) hits_.resize(to - from + kLanes);
    return hits_.data();
  }

  // A centre's cell. The same numbers always give the same cell, and the cell is monotone in
  // each coordinate, so centres one cell width apart or less are in one cell or in neighbouring
  // ones (or, wrapped, in cells that wrap onto those).
  std::pair<std::uint32_t, std::uint32_t> CellOf(Vec2 p) const {
    const std::uint32_t x = Steps(p.x, origin_.x), y = Steps(p.y, origin_.y);
    if (wrap_) return {x % width_, y % height_};
    return {x + 1, y + 1};  // the grid's first row and column are the ring
  }
  // Whole cell widths from the origin to v, far-off places clamped (which keeps neighbours
  // neighbours); a NaN counts none. No branch: min and max.
  std::uint32_t Steps(float v, float origin) const {
    constexpr float kLimit = 1e9f;
    return static_cast<std::uint32_t>(std::min(std::max(0.0f, (v - origin) * inverse_), kLimit));
  }
  std::uint32_t WrapX(std::uint32_t x) const { return x >= width_ ? x - width_ : x; }
  std::uint32_t WrapY(std::uint32_t y) const { return y >= height_ ? y - height_ : y; }

  Vec2 origin_;
  float inverse_ = 1;
  std::uint32_t width_ = 0, height_ = 0;
  bool wrap_ = false;
  // Where each cell's entries begin (and one past the last cell, where they end), and the one
  // group of a cell's entries when they have one (not 0), else 0: side by side, as a query
  // reads both.
  struct Cell {
    std::uint32_t start = 0;
    std::uint32_t group = 0;
  };
  std::vector<Cell> cells_;
  // Each filed position's proxy and cell (while the grid is built, the cell of each proxy).
  std::vector<std::uint32_t> order_, cellAt_;
  // The filed entries, in the grid's order, field by field.
  std::vector<float> lowerX_, lowerY_, upperX_, upperY_;
  std::vector<std::uint32_t> body_, group_;
  // A run's passing positions; as long as the longest run so far (and a block), not every entry.
  mutable std::vector<std::uint32_t> hits_;
};

}  // namespace engine::physics_detail
