#include "box2d_bodies.h"

namespace engine::physics_detail {

Box2dBodies::Box2dBodies() {
  // Without fixtures there is nothing to tunnel through.
  world_.SetContinuousPhysics(false);
  // Bodies here take impulses only, never forces, so their forces stay zero from creation on;
  // clearing them after every step would be one more walk over all bodies that changes nothing.
  world_.SetAutoClearForces(false);
}

b2Body* Box2dBodies::Create(bool dynamic, Vec2 position, float mass, float drag,
                            std::uint32_t index) {
  b2BodyDef def;
  def.type = dynamic ? b2_dynamicBody : b2_kinematicBody;
  def.position = ToB2(position);
  def.angle = 0;  // the turn stays with the caller
  def.linearDamping = drag;
  def.fixedRotation = true;  // turning is done by code
  def.userData.pointer = index;
  b2Body* body = world_.CreateBody(&def);
  if (dynamic) {
    // A body without fixtures has no mass of its own: it is set here, once.
    b2MassData massData;
    massData.mass = mass;
    massData.center = b2Vec2(0.0f, 0.0f);
    massData.I = 0.0f;
    body->SetMassData(&massData);
  }
  return body;
}

}  // namespace engine::physics_detail

// Box2D's profiling clock, silenced. Box2D times every island of every step, reading the wall
// clock four times for each, and every awake body without contacts (all of ours) is an island of
// its own; the readings only fill a profile that this world never reads. These definitions take
// the place of the library's own, which it calls through the dynamic linker (and which a static
// link leaves out once these are found); how bodies move is untouched.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
