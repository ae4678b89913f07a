#pragma once
// Private to engine/physics: the table of bodies. A body is a slot (found by index and
// generation, so a stale handle finds nothing), its Box2D body, its trigger areas, and the
// pushes and teleports that wait to be handed to Box2D together before the next step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "box2d_bodies.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "overlap_shapes.h"

namespace engine::physics_detail {

struct BodySlots {
  struct Slot {
    b2Body* body = nullptr;
    std::uint64_t user = 0;
    std::uint32_t generation = 1;
    std::uint32_t firstShape = kNone;
    std::uint32_t group = 0;
    std::uint32_t rank = 0;  // the body's place in the order of the reports
    // This step's overlap pass: the group it read, and the body's proxies as they were placed
    // in slot order, [firstProxy, endProxy) (the grid tells where each went).
    std::uint32_t stepGroup = 0;
    std::uint32_t firstProxy = 0, endProxy = 0;
    // The step in which the body's skipped pairs were taken back into the reports.
    std::uint32_t releasedIn = 0;
    // Impulses not yet handed to Box2D, newest first (a chain through `impulses`).
    std::uint32_t lastImpulse = kNone;
    // The body's turn, kept here rather than in Box2D: its bodies never turn by themselves, so
    // the angle plays no part in their motion, and Box2D, given none, computes no sine and cosine
    // of it whenever code turns a body. Only areas off the centre or boxes read it.
    float angle = 0;
    // The body's position and whether it is awake, as read from Box2D after each step and kept
    // up to date by every call that changes them (a teleport reaches Box2D only before a step
    // that moves the body), so that the passes over all bodies and the teleports of code need not
    // read Box2D's body again. `awake` is written through SetAwake only, which keeps the count.
    Vec2 position;
    bool awake = false;
    bool turned = false;  // some area reads the angle
    // Code moved the body and Box2D has not been told: `position` is where. Box2D is told just
    // before the first step in which the body is awake, together with its impulses. A body asleep
    // keeps its place in Box2D's step, so until it wakes the place Box2D holds is never read.
    bool moveWaits = false;
    bool dynamic = false;
    bool alive = false;  // false from DestroyBody on, even while the reports still run
    // The rotation of the areas: a circle round the centre looks the same at every angle.
    Vec2 Turn() const { return turned ? Vec2{std::cos(angle), std::sin(angle)} : Vec2{1, 0}; }
  };

  const Slot* Find(BodyId id) const {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }
  b2Body* BodyOf(BodyId id, const char* what) const {
    const Slot* slot = Find(id);
    if (slot == nullptr) {
      NoSuchBody(what);
      return nullptr;
    }
    return slot->body;
  }
  // Out of line, so that the lookup above stays small enough to inline into every call.
  [[gnu::cold, gnu::noinline]] static void NoSuchBody(const char* what) {
    Log::Warning(std::string("PhysicsWorld::") + what + ": no such body (destroyed or never made)");
  }

  // Impulses wait in call order and reach Box2D together, body by body in slot order, so that
  // the bodies are read one after another rather than one miss for each push from each element.
  // A body's own impulses keep their order, so its velocity sums the same; they are handed over
  // before anything reads or sets that body's velocity, and before every step.
  void QueueImpulse(std::uint32_t index, Vec2 impulse) {
    Slot& slot = slots[index];
    impulses.push_back({impulse, slot.lastImpulse});
    slot.lastImpulse = static_cast<std::uint32_t>(impulses.size() - 1);
  }
  // Bodies only wake by what code does here (they have no contacts and no joints), so the count
  // of awake bodies is exact: a step that would find none awake can be left out.
  void SetAwake(Slot& slot, bool awake) {
    awakeBodies += static_cast<std::size_t>(awake) - static_cast<std::size_t>(slot.awake);
    slot.awake = awake;
  }
  void HandOverImpulses(Slot& slot) {
    if (slot.lastImpulse == kNone) return;
    const PendingImpulse& last = impulses[slot.lastImpulse];
    if (last.previous == kNone) {  // nearly always: one push a step
      Box2dBodies::Push(slot.body, last.impulse);
    } else {
      chain.clear();
      for (std::uint32_t k = slot.lastImpulse; k != kNone; k = impulses[k].previous)
        chain.push_back(k);
      for (auto k = chain.rbegin(); k != chain.rend(); ++k)
        Box2dBodies::Push(slot.body, impulses[*k].impulse);
    }
    slot.lastImpulse = kNone;
    SetAwake(slot, Box2dBodies::Awake(slot.body));
  }
  // Before a step: every waiting push and teleport goes to Box2D, in one walk over the slots.
  void HandOverAll();
  bool AddShape(BodyId id, const Shape& shape);
  // The slot a new body takes: the lowest free one in an empty world, else the last freed.
  std::uint32_t TakeSlot();
  void ReleaseBody(std::uint32_t index);
  void FindMovedBodies();
  std::size_t BodyCount() const { return slots.size() - freeSlots.size() - doomed.size(); }

  Box2dBodies box2d;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> doomed;  // destroyed during the reports, released after them
  std::vector<Shape> shapes;
  std::vector<std::uint32_t> freeShapes;
  struct PendingImpulse {
    Vec2 impulse;
    std::uint32_t previous;  // the same body's one before
  };
  std::vector<std::uint32_t> chain;  // a body's waiting impulses, newest first
  std::vector<PendingImpulse> impulses;
  bool movesWait = false;       // some slot's moveWaits is set
  std::size_t awakeBodies = 0;  // bodies in Box2D whose slot says awake
  std::vector<BodyId> moved;
  std::vector<Vec2> movedPositions;  // the slots' positions when the list is made
};

}  // namespace engine::physics_detail
