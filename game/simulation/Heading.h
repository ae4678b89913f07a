#pragma once
// A turning element asks its transform for its up direction and turns it towards a heading
// every frame. Once a turn has settled, the questions are the same to the bit frame after frame,
// so the last answers are kept and given again instead of being worked out again.
#include <cstdint>

#include "engine/core/fwd.h"
#include "engine/core/math.h"

class Heading {
 public:
  // tr.up(), the same to the bit.
  engine::Vec3 Up(const engine::Transform& tr);
  // tr.SetUp(heading), the same to the bit.
  void TurnTo(engine::Transform& tr, engine::Vec3 heading);

 private:
  // The up direction as last worked out and the bits of the rotation it was worked out for: to
  // begin with, that of the rotation 0, which is exactly (0, 1, 0).
  engine::Vec2 up_{0, 1};
  std::uint32_t upRotation_ = 0;
  float turnedRotation_ = 0;
  // The last heading turned to (its x and y bits; 0, the zero heading, for none) and, above,
  // the rotation it gave.
  std::uint64_t turnedHeading_ = 0;
};
