#pragma once
// An exact nearest-point index over a list of 3D points, bucketed by x and y in a uniform grid.
//
// What it guarantees: it answers what a scan of the list answers, bit for bit: the point at the
// smallest distance (computed by Distance, in single precision), and of several at that distance
// the one earliest in the list; a point whose distance is not finite never wins.
//
// How: building sorts the points by cell (a counting sort, about eight points a cell) and counts
// them per block of 8 x 8 cells. A query visits the cells round the query point ring by ring,
// skipping every cell that is empty or lies farther than the best point found so far, until no
// unvisited cell can hold a point as near; past the first rings it goes on ring by ring over
// blocks, so that the empty regions round a small or clustered list are crossed a block at a
// time. Candidates are compared by their squared distance, and the square root taken only for
// one that may be as near as the best.
//
// Data: per point, in cell order, its x and y (and its z unless every point shares one) and its
// place in the list; per cell where its points start; per block how many it holds.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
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
    Vec3 point;  // where that point is (nothing found: zero)
  };

  // The one distance of the index and of the scan it stands for: sqrt((dx² + dy²) + dz²).
  static float Distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  // Points that are not finite are left out: their distance to anything is infinite or NaN.
  void Build(const std::vector<Vec3>& points) {
    Build(points.size(), [&points](std::size_t k) { return points[k]; });
  }
  // The same for a caller that reads the points one by one: pointAt(k) for each k from 0 to
  // count - 1, in order. The grid of the last build serves again while it suits the points.
  template <class PointAt>
  void Build(std::size_t count, PointAt&& pointAt);

  Hit Nearest(Vec3 from) const;
  // A hint that Nearest(from) follows soon: starts fetching the cells it will read first.
  void Prefetch(Vec3 from) const;
  void Clear();

  // The reference: every point in list order, the first at the strictly smallest distance.
  static Hit Scan(const std::vector<Vec3>& points, Vec3 from);

 private:
  static constexpr int kBlockShift = 3;  // blocks of 8 x 8 cells
  struct XY {
    float x, y;
  };
  class Search;
  // Files the points read (bounded by the given box unless it is not finite) by cell, in the
  // last build's grid when that still suits them, else in a new one.
  void Finish(float minX, float minY, float maxX, float maxY);
  struct Seen {
    std::size_t points = 0;  // finite ones
    float minX, minY, maxX, maxY;
  };
  // Chooses cells for the points seen, with some room round them.
  void Plan(const Seen& seen);
  int CellX(double x) const;
  int CellY(double y) const;

  std::vector<XY> xy_;                 // sorted by cell, in list order within a cell
  std::vector<float> z_;               // beside xy_, empty when every point has the z of sameZ_
  std::vector<std::uint32_t> index_;   // beside xy_: the point's place in the list
  std::vector<std::uint32_t> starts_;  // per cell, plus one past the end
  std::vector<std::uint32_t> blocks_;  // points per block
  // The build's scratch: the points in list order and each one's cell.
  std::vector<Vec3> points_;
  std::vector<std::uint32_t> cellOf_;

  float sameZ_ = 0;
  double originX_ = 0, originY_ = 0, cell_ = 1, inverse_ = 1;
  int width_ = 0, height_ = 0, blocksWide_ = 0, blocksHigh_ = 0;
};

template <class PointAt>
void NearestGrid::Build(std::size_t count, PointAt&& pointAt) {
  // Reading the points is all this loop does (and the bounds, kept in registers): the rest
  // follows in passes over the packed copy.
  points_.resize(count);
  Vec3* points = points_.data();
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = maxX;
  for (std::size_t k = 0; k < count; ++k) {
    const Vec3 p = pointAt(k);
    points[k] = p;
    // Written so that NaN leaves the bounds as they are; an infinity makes them infinite.
    minX = p.x < minX ? p.x : minX;
    maxX = p.x > maxX ? p.x : maxX;
    minY = p.y < minY ? p.y : minY;
    maxY = p.y > maxY ? p.y : maxY;
  }
  Finish(minX, minY, maxX, maxY);
}

}  // namespace engine
