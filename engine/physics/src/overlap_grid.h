#pragma once
// Private to engine/physics: the hashed grid that finds the trigger areas whose bounding boxes
// meet, for the overlap pass of every step.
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

// A uniform grid over the proxies' bounding boxes, hashed so that a crowd far from the origin or
// spread over a huge area costs no more than a packed one. Cells are half as wide as the widest
// box, and each proxy is filed once, in the cell of its lower corner: the boxes that may touch
// a box have their lower corners within one widest box below its lower corner and its upper
// corner, which is a block of at most five by five cells. A row's cells hash to consecutive
// buckets, so a row of that block is one run of entries. The proxies are put in the grid's order,
// so that boxes near in space are near in memory. The filed entries are kept field by field, so
// that a run is tested four entries at a time. Rebuilt every step into vectors that keep their
// capacity.
class Grid {
 public:
  Vec2 lower(std::uint32_t position) const { return {lowerX_[position], lowerY_[position]}; }
  Vec2 upper(std::uint32_t position) const { return {upperX_[position], upperY_[position]}; }

  // Files the proxies and puts them and their entries in the grid's order; placedAt(i) tells
  // where the proxy that was at i went.
  void Build(std::vector<Proxy>& proxies, float largestExtent);

  std::uint32_t placedAt(std::uint32_t i) const { return placedAt_[i]; }

  // Calls visit(position) for the filed proxies at positions from `from` on that the filter takes
  // and whose bounding boxes meet the given one: every such proxy at least once, some (sharing a
  // bucket with a cell of the block) more than once.
  template <typename Visit>
  void Query(Vec2 lower, Vec2 upper, std::uint32_t from, const GroupFilter& filter,
             Visit&& visit) const {
    const auto [x0, y0] = CellOf({lower.x - reach_, lower.y - reach_});
    const auto [x1, y1] = CellOf(upper);
    const std::uint32_t width = static_cast<std::uint32_t>(x1 - x0);  // a few cells
    const Test test(lower, upper, filter);
    for (std::int32_t y = y0; y <= y1; ++y) {
      const std::uint32_t first = Bucket(x0, y);
      if (first + width <= mask_) {
        Scan(std::max(start_[first], from), start_[first + width + 1], test, visit);
      } else {  // the run wraps round the end of the table
        for (std::uint32_t k = 0; k <= width; ++k) {
          const std::uint32_t b = (first + k) & mask_;
          Scan(std::max(start_[b], from), start_[b + 1], test, visit);
        }
      }
    }
  }

 private:
  static constexpr std::uint32_t kLanes = 4;
  static constexpr std::uint32_t kMoved = 0x80000000u;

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
    if (to > from && hits_.size() < to - from + kLanes) hits_.resize(to - from + kLanes);
    return hits_.data();
  }

  std::pair<std::int32_t, std::int32_t> CellOf(Vec2 p) const {
    // Clamped so that far-off places stay in range; clamping keeps neighbours neighbours.
    constexpr float kLimit = 1e9f;
    return {static_cast<std::int32_t>(std::floor(std::clamp(p.x * inverse_, -kLimit, kLimit))),
            static_cast<std::int32_t>(std::floor(std::clamp(p.y * inverse_, -kLimit, kLimit)))};
  }
  std::uint32_t Bucket(std::int32_t x, std::int32_t y) const {
    std::uint32_t h = static_cast<std::uint32_t>(y) * 0x9E3779B1u;
    h ^= h >> 15;
    return (h + static_cast<std::uint32_t>(x)) & mask_;
  }

  float reach_ = 1, inverse_ = 1;
  std::uint32_t mask_ = 0;
  std::vector<std::uint32_t> start_;
  // The filed entries, in the grid's order, field by field.
  std::vector<float> lowerX_, lowerY_, upperX_, upperY_;
  std::vector<std::uint32_t> body_, group_;
  std::vector<std::uint32_t> placedAt_;
  // A run's passing positions; as long as the longest run so far (and a block), not every entry.
  mutable std::vector<std::uint32_t> hits_;
};

}  // namespace engine::physics_detail
