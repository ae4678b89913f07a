#include "body_slots.h"

#include <algorithm>
#include <functional>

namespace engine::physics_detail {

// Before a step: the impulses that wait and the teleports of the bodies awake, in one walk over
// the slots, so that each body is read once. Nothing reads Box2D's place of a body between a
// teleport and the step (the slot keeps it), and the place Box2D is given does not depend on
// when: the same place, with no turn, whatever the body did in between. A body's impulses go
// first, as they may wake it; pose and velocity are apart in Box2D, so the order between its
// teleport and its pushes changes nothing.
void BodySlots::HandOverAll() {
  if (impulses.empty() && !movesWait) return;
  bool stillWaits = false;
  constexpr std::size_t kAhead = 24;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i + kAhead < slots.size() && slots[i + kAhead].lastImpulse != kNone)
      Box2dBodies::Prefetch(slots[i + kAhead].body);
    Slot& slot = slots[i];
    HandOverImpulses(slot);
    if (slot.moveWaits) {
      if (slot.awake) {
        Box2dBodies::MoveTo(slot.body, slot.position);
        slot.moveWaits = false;
      } else {
        stillWaits = true;
      }
    }
  }
  impulses.clear();
  movesWait = stillWaits;
}

bool BodySlots::AddShape(BodyId id, const Shape& shape) {
  std::uint32_t index;
  if (!freeShapes.empty()) {
    index = freeShapes.back();
    freeShapes.pop_back();
  } else {
    index = static_cast<std::uint32_t>(shapes.size());
    shapes.emplace_back();
  }
  Slot& slot = slots[id.index];
  slot.turned = slot.turned || shape.box || shape.offset.x != 0 || shape.offset.y != 0;
  shapes[index] = shape;
  shapes[index].next = slot.firstShape;
  slot.firstShape = index;
  return true;
}

void BodySlots::ReleaseBody(std::uint32_t index) {
  Slot& slot = slots[index];
  box2d.Destroy(slot.body);
  for (std::uint32_t s = slot.firstShape; s != kNone; s = shapes[s].next) freeShapes.push_back(s);
  slot.firstShape = kNone;
  slot.body = nullptr;
  slot.user = 0;
  slot.group = 0;
  slot.turned = false;
  // Pushes that wait for a body that is gone would move nothing still there (nor would its
  // teleport, which the slot's next body replaces by its own place).
  slot.lastImpulse = kNone;
  slot.moveWaits = false;
  SetAwake(slot, false);
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // 0 is the null handle
  freeSlots.push_back(index);
}

std::uint32_t BodySlots::TakeSlot() {
  // An empty world hands out its slots from the lowest up, as a new one would: equal ranks and
  // the moved bodies then come in the same order whatever the world held before.
  if (BodyCount() == 0 && doomed.empty())
    std::sort(freeSlots.begin(), freeSlots.end(), std::greater<>());
  if (!freeSlots.empty()) {
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
  }
  slots.emplace_back();
  return static_cast<std::uint32_t>(slots.size() - 1);
}

void BodySlots::FindMovedBodies() {
  moved.clear();
  movedPositions.clear();
  for (std::uint32_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    if (slot.alive && slot.awake) {
      moved.push_back({i, slot.generation});
      movedPositions.push_back(slot.position);
    }
  }
}

}  // namespace engine::physics_detail
