#pragma once
// An exact nearest-point index over a list of 3D points, bucketed by x and y in a uniform grid.
// It answers what a scan of the list answers, bit for bit: the point at the smallest distance
// (computed by Distance, in single precision), and of several at that distance the one earliest
// in the list; a point whose distance is not finite never wins. Building costs one pass over
// the points; a query visits rings of cells around the query point until no unvisited cell can
// hold a point as near as the best one found.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class NearestGrid {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  struct Hit {
    std::uint32_t index = kNone;  // position in the list the grid was built from
    float distance = std::numeric_limits<float>::infinity();
  };

  // The one distance of the index and of the scan it stands for: sqrt((dx² + dy²) + dz²).
  static float Distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  // Points that are not finite are left out: their distance to anything is infinite or NaN.
  void Build(const std::vector<Vec3>& points);
  Hit Nearest(Vec3 from) const;
  void Clear();

  // The reference: every point in list order, the first at the strictly smallest distance.
  static Hit Scan(const std::vector<Vec3>& points, Vec3 from);

 private:
  struct Entry {
    float x, y, z;
    std::uint32_t index;
  };
  template <class F>
  void VisitCell(int cx, int cy, F& f) const;

  std::vector<Entry> entries_;         // sorted by cell, in list order within a cell
  std::vector<std::uint32_t> starts_;  // per cell, plus one past the end
  std::vector<std::uint32_t> cellOf_;  // scratch for the build
  double originX_ = 0, originY_ = 0, cell_ = 1, inverse_ = 1;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
