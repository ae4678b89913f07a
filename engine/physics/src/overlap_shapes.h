#pragma once
// Private to engine/physics: trigger areas, in their body's axes and placed in the world, and
// the tests between them (circle and circle, circle and box, box and box by separating axes, a
// point in an area).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace engine::physics_detail {

inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Turns v by the rotation whose cosine and sine are r.x and r.y.
inline Vec2 Rotate(Vec2 r, Vec2 v) { return {r.x * v.x - r.y * v.y, r.y * v.x + r.x * v.y}; }

// A trigger area in its body's axes.
struct Shape {
  std::uint32_t next = kNone;  // the body's next area
  Vec2 offset;
  Vec2 half;            // a box's half extents; a circle's radius is half.x
  Vec2 rotation{1, 0};  // box
  bool box = false;
};

// A trigger area placed in the world for one step's overlap pass (its bounding box is filed in
// the grid, side by side with it).
struct Proxy {
  Vec2 center;
  Vec2 axis{1, 0};  // a box's own x axis; its y axis is this turned a quarter
  Vec2 half;        // a box's half extents; a circle's radius is half.x
  std::uint32_t body = 0;
  std::uint32_t group = 0;  // the body's group when the step's overlaps were found
  bool box = false;
  bool dynamic = false;
  // The body's skipped pairs were taken back in this step (set on all of its areas at once).
  bool released = false;
  float radius() const { return half.x; }
};

struct Bounds {
  Vec2 lower, upper;
};

inline bool CircleBox(const Proxy& circle, const Proxy& box) {
  const Vec2 d = circle.center - box.center;
  const Vec2 ay{-box.axis.y, box.axis.x};
  const float lx = Dot(d, box.axis), ly = Dot(d, ay);
  const float ex = lx - std::clamp(lx, -box.half.x, box.half.x);
  const float ey = ly - std::clamp(ly, -box.half.y, box.half.y);
  return ex * ex + ey * ey <= circle.radius() * circle.radius();
}

// Separating axes: two boxes are apart when their shadows on one of the four edge directions
// do not meet.
inline bool BoxBox(const Proxy& a, const Proxy& b) {
  const Vec2 d = b.center - a.center;
  const Vec2 axes[4] = {a.axis, {-a.axis.y, a.axis.x}, b.axis, {-b.axis.y, b.axis.x}};
  for (const Vec2& n : axes) {
    const float ra = a.half.x * std::fabs(Dot(axes[0], n)) + a.half.y * std::fabs(Dot(axes[1], n));
    const float rb = b.half.x * std::fabs(Dot(axes[2], n)) + b.half.y * std::fabs(Dot(axes[3], n));
    if (std::fabs(Dot(d, n)) > ra + rb) return false;
  }
  return true;
}

inline bool Overlap(const Proxy& a, const Proxy& b) {
  if (!a.box && !b.box) {
    const Vec2 d = a.center - b.center;
    const float r = a.radius() + b.radius();
    return Dot(d, d) <= r * r;
  }
  if (!a.box) return CircleBox(a, b);
  if (!b.box) return CircleBox(b, a);
  return BoxBox(a, b);
}

inline bool Contains(const Proxy& p, Vec2 point) {
  const Vec2 d = point - p.center;
  if (!p.box) return Dot(d, d) <= p.radius() * p.radius();
  const Vec2 ay{-p.axis.y, p.axis.x};
  return std::fabs(Dot(d, p.axis)) <= p.half.x && std::fabs(Dot(d, ay)) <= p.half.y;
}

// A placed area's bounding box. It is worked out from the area alone, whenever it is needed,
// rather than kept beside it: the same operations on the same numbers give the same box.
inline Bounds BoundsOf(const Proxy& p) {
  if (p.box) {
    const float ex = std::fabs(p.axis.x) * p.half.x + std::fabs(p.axis.y) * p.half.y;
    const float ey = std::fabs(p.axis.y) * p.half.x + std::fabs(p.axis.x) * p.half.y;
    return {{p.center.x - ex, p.center.y - ey}, {p.center.x + ex, p.center.y + ey}};
  }
  return {{p.center.x - p.radius(), p.center.y - p.radius()},
          {p.center.x + p.radius(), p.center.y + p.radius()}};
}

// The shape placed at a body pose whose position is `at` and whose rotation is `turn`.
inline Proxy Place(const Shape& s, Vec2 at, Vec2 turn) {
  Proxy p;
  p.center = at + Rotate(turn, s.offset);
  p.box = s.box;
  if (s.box) {
    p.axis = Rotate(turn, s.rotation);
    p.half = s.half;
  } else {
    p.half = {s.half.x, s.half.x};
  }
  return p;
}

}  // namespace engine::physics_detail
