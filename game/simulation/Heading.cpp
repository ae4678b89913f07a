#include "game/simulation/Heading.h"

#include <bit>

#include "engine/core/transform.h"

engine::Vec3 Heading::Up(const engine::Transform& tr) {
  // The up direction depends on the rotation alone.
  const std::uint32_t rotation = std::bit_cast<std::uint32_t>(tr.rotation());
  if (rotation != upRotation_) {
    const engine::Vec3 up = tr.up();  // z is always 0
    up_ = {up.x, up.y};
    upRotation_ = rotation;
  }
  return engine::Vec3(up_);
}

void Heading::TurnTo(engine::Transform& tr, engine::Vec3 heading) {
  // SetUp sets the world rotation the heading points to; while the transform has no parent,
  // that is exactly the rotation it reads back afterwards.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(engine::Vec2{heading.x, heading.y});
  const bool turns = heading.x != 0 || heading.y != 0;  // SetUp leaves the zero heading alone
  if (turns && bits == turnedHeading_) {
    tr.SetRotation(turnedRotation_);
    return;
  }
  tr.SetUp(heading);
  if (turns && tr.parent() == nullptr) {
    turnedHeading_ = bits;
    turnedRotation_ = tr.rotation();
  } else {
    turnedHeading_ = 0;
  }
}
