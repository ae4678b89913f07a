#pragma once
// The nearest-point grid over a list of transforms that changes now and then, kept current: it
// is rebuilt on the first search after the list changed or any transform's placement did
// (Transform::placementEpoch), so in play at most once a frame. Between rebuilds it answers from
// the places it read, which are then still every transform's position.
//
//   index.ListChanged();  // after an entry came or went
//   NearestGrid::Hit hit = index.Nearest(from, list.size(), transformAt, prefetchAt);
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/nearest_grid.h"

namespace engine {

class TransformIndex {
 public:
  void ListChanged() { ++listVersion_; }

  // The nearest of `count` entries to `from`. `transformAt(k)` gives entry k's transform (null:
  // a hole, never found); `prefetchAt(k)` is a hint that entry k is read soon, given a few
  // entries ahead of each read (k may be past the end).
  template <class TransformAt, class PrefetchAt>
  NearestGrid::Hit Nearest(Vec3 from, std::size_t count, TransformAt&& transformAt,
                           PrefetchAt&& prefetchAt) {
    if (!Current(count)) {
      // A hole gets a place that is not finite, so that it is never found.
      constexpr float kGone = std::numeric_limits<float>::quiet_NaN();
      grid_.Build(count, [&](std::size_t k) {
        prefetchAt(k + kAhead);
        const Transform* t = transformAt(k);
        return t ? t->position() : Vec3{kGone, kGone, kGone};
      });
      built_ = true;
      epoch_ = Transform::placementEpoch();
      builtVersion_ = listVersion_;
      size_ = count;
    }
    return grid_.Nearest(from);
  }
  // A hint that Nearest(from) follows soon; nothing while a rebuild is due.
  void Prefetch(Vec3 from, std::size_t count) const {
    if (Current(count)) grid_.Prefetch(from);
  }

 private:
  bool Current(std::size_t count) const {
    return built_ && Transform::placementEpoch() == epoch_ && listVersion_ == builtVersion_ &&
           count == size_;
  }

  static constexpr std::size_t kAhead = 32;
  NearestGrid grid_;
  std::uint64_t epoch_ = 0;
  std::uint64_t listVersion_ = 0;
  std::uint64_t builtVersion_ = 0;
  std::size_t size_ = 0;
  bool built_ = false;
};

}  // namespace engine
