#pragma once
// Private to engine/physics: the one place that speaks Box2D. Its world only moves bodies: they
// carry no fixtures, so it makes no contacts at all (the overlaps are the world's own pass), and
// they never turn by themselves (the turn is kept by the caller).
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/prefetch.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

class Box2dBodies {
 public:
  Box2dBodies();
  Box2dBodies(const Box2dBodies&) = delete;
  Box2dBodies& operator=(const Box2dBodies&) = delete;

  // A body at `position`, unturned. A dynamic one has `mass`; any other is kinematic rather
  // than static, so code may still give it a velocity. `index` goes into its user data.
  b2Body* Create(bool dynamic, Vec2 position, float mass, float drag, std::uint32_t index);
  void Destroy(b2Body* body) { world_.DestroyBody(body); }
  // Free motion only: one velocity and one position iteration are plenty.
  void Step(float dt) { world_.Step(dt, 1, 1); }

  static void Push(b2Body* body, Vec2 impulse) {
    body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
  }
  static bool Awake(const b2Body* body) { return body->IsAwake(); }
  static Vec2 Position(const b2Body* body) { return FromB2(body->GetPosition()); }
  static void MoveTo(b2Body* body, Vec2 position) { body->SetTransform(ToB2(position), 0.0f); }
  static void SetVelocity(b2Body* body, Vec2 velocity) { body->SetLinearVelocity(ToB2(velocity)); }
  static Vec2 Velocity(const b2Body* body) { return FromB2(body->GetLinearVelocity()); }
  // A push reads and writes the body from its flags at the start to its sleep time near the
  // end: every line of it.
  static void Prefetch(const b2Body* body) { PrefetchAll(body); }

 private:
  b2World world_{b2Vec2(0.0f, 0.0f)};
};

}  // namespace engine::physics_detail
