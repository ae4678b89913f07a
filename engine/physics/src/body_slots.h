#pragma once
// Private to engine/physics: the table of bodies. A body is a slot (found by index and
// generation, so a stale handle finds nothing) holding its motion and its trigger areas.
//
// How bodies move: they carry no fixtures, so they touch nothing (the overlaps are the world's
// own pass), and nothing joins them, so each moves on its own: impulses change its velocity at
// once, and a step damps, caps and integrates every awake body and puts it to sleep once it has
// been slow for half a second. This is free motion in the exact float operations, in the same
// order, that Box2D's island solver uses for such a body, so that a world moves bit for bit as
// one made of Box2D bodies would (a test steps both side by side); only the bookkeeping that a
// body with contacts and joints needs is left out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "overlap_shapes.h"

namespace engine::physics_detail {

struct BodySlots {
  struct Slot {
    std::uint64_t user = 0;
    std::uint32_t generation = 1;
    std::uint32_t firstShape = kNone;
    std::uint32_t group = 0;
    std::uint32_t rank = 0;  // the body's place in the order of the reports
    // This step's overlap pass: the body's proxies as they were placed in slot order,
    // [firstProxy, endProxy) (the grid tells where each went). They hold the group the pass
    // read, and whether the body's skipped pairs have been taken back in this step.
    std::uint32_t firstProxy = 0, endProxy = 0;
    // The body's turn: bodies never turn by themselves, so the angle plays no part in their
    // motion. Only areas off the centre or boxes read it, and GetPose. While `angleUnknown`, it
    // is the one of the direction `up` (see SetPoseFacing), not yet worked out.
    float angle = 0;
    Vec2 up;
    // Where the body is and how it moves. `awake` is written through SetAwake only, which keeps
    // the count.
    Vec2 position;
    Vec2 velocity;
    float inverseMass = 0;  // 0 for a body that is not dynamic
    float drag = 0;
    float sleepTime = 0;  // how long the body has been slow enough to sleep
    bool awake = false;
    bool turned = false;  // some area reads the angle
    bool angleUnknown = false;
    // Code placed the body since it last moved: the step that next moves it starts from
    // `position` plus zero, as Box2D starts from a teleported body's centre of mass (which turns
    // a place of -0 into +0); a body that moves on from its own step starts from `position`.
    bool placed = false;
    bool dynamic = false;
    bool alive = false;  // false from DestroyBody on, even while the reports still run
    // The rotation of the areas: a circle round the centre looks the same at every angle.
    Vec2 Turn() const {
      if (!turned) return {1, 0};
      const float a = Angle();
      return {std::cos(a), std::sin(a)};
    }
    // As the transform works out the degrees of its facing, then made radians.
    float Angle() const { return angleUnknown ? DegreesOfUp(up) * kDegToRad : angle; }
  };

  const Slot* Find(BodyId id) const {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }
  Slot* BodyOf(BodyId id, const char* what) {
    if (id.index < slots.size()) {
      Slot& slot = slots[id.index];
      if (slot.alive && slot.generation == id.generation) return &slot;
    }
    NoSuchBody(what);
    return nullptr;
  }
  // Out of line, so that the lookup above stays small enough to inline into every call.
  [[gnu::cold, gnu::noinline]] static void NoSuchBody(const char* what) {
    Log::Warning(std::string("PhysicsWorld::") + what + ": no such body (destroyed or never made)");
  }

  // Bodies only wake by what code does here (they have no contacts and no joints), so the count
  // of awake bodies is exact: a step that would find none awake can be left out.
  void SetAwake(Slot& slot, bool awake) {
    awakeBodies += static_cast<std::size_t>(awake) - static_cast<std::size_t>(slot.awake);
    slot.awake = awake;
  }
  // Wakes a sleeping body, as any push does: it starts its half second of rest anew.
  void Wake(Slot& slot) {
    if (slot.awake) return;
    SetAwake(slot, true);
    slot.sleepTime = 0;
  }
  // velocity += impulse / mass, at once; only dynamic bodies take it.
  void Push(Slot& slot, Vec2 impulse) {
    if (!slot.dynamic) return;
    Wake(slot);
    slot.velocity.x += slot.inverseMass * impulse.x;
    slot.velocity.y += slot.inverseMass * impulse.y;
  }
  // A velocity other than zero wakes the body and starts its rest anew, even when awake.
  void SetVelocity(Slot& slot, Vec2 velocity) {
    if (velocity.x * velocity.x + velocity.y * velocity.y > 0.0f) {
      SetAwake(slot, true);
      slot.sleepTime = 0;
    }
    slot.velocity = velocity;
  }
  // A teleport by code (see PhysicsWorld::SetPose).
  void Place(Slot& slot, Vec2 position);
  // Moves every awake body by dt seconds (see the top of this file).
  void Integrate(float dt);
  bool AddShape(BodyId id, const Shape& shape);
  // The slot a new body takes: the lowest free one in an empty world, else the last freed.
  std::uint32_t TakeSlot();
  void ReleaseBody(std::uint32_t index);
  void FindMovedBodies();
  std::size_t BodyCount() const { return slots.size() - freeSlotCount - doomed.size(); }

  std::vector<Slot> slots;
  // The free slots, the last freed first. A free slot has no areas: its firstShape names the
  // next free slot (kNone ends the list), so that a crowd let go at once needs no list of its
  // own. Free areas are linked through their `next` the same way.
  std::uint32_t freeSlot = kNone;
  std::size_t freeSlotCount = 0;
  std::vector<std::uint32_t> doomed;  // destroyed during the reports, released after them
  std::vector<Shape> shapes;
  std::uint32_t freeShape = kNone;
  std::size_t awakeBodies = 0;
  std::vector<BodyId> moved;
  std::vector<Vec2> movedPositions;       // the slots' positions when the list is made
  std::vector<std::uint64_t> movedUsers;  // and their users
};

}  // namespace engine::physics_detail
