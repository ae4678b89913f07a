/*
 * Turning up (0, 1) half way towards (1, 0) blends to (0.5, 0.5), length about 0.707, so the
 * facing becomes about (0.707, 0.707).
 */
#include "game/simulation/Heading.h"

#include <cmath>

#include "engine/core/transform.h"

engine::Vec2 Heading::Turn(engine::Transform& tr, engine::Vec3 towards, float t) {
  const engine::Vec3 u = tr.up();
  const engine::Vec2 blend{u.x + (towards.x - u.x) * t, u.y + (towards.y - u.y) * t};
  const float length = std::sqrt(blend.x * blend.x + blend.y * blend.y);
  if (length > 0) tr.SetFacing({blend.x / length, blend.y / length});
  const engine::Vec3 up = tr.up();
  return {up.x, up.y};
}
