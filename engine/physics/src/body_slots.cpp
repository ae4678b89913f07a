#include "body_slots.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace engine::physics_detail {

// Box2D's island solver, for a body alone in its island with no contacts and no joints, with
// no gravity and no forces (they stay zero here), and that never turns. Each line is the one
// float operation Box2D makes, in its order; the comments say what the skipped terms were.
void BodySlots::Integrate(float dt) {
  const float h = dt;
  constexpr float kMaxTranslation = 2.0f;
  constexpr float kMaxTranslationSquared = kMaxTranslation * kMaxTranslation;
  constexpr float kSleepSpeed = 0.01f;
  constexpr float kSleepSpeedSquared = kSleepSpeed * kSleepSpeed;
  constexpr float kTimeToSleep = 0.5f;
  for (Slot& slot : slots) {
    if (!slot.awake) continue;
    Vec2 v = slot.velocity;
    if (slot.dynamic) {
      // v += h * invMass * (gravity * mass + force), both zero: adds +0, which turns -0 into +0.
      v.x += 0.0f;
      v.y += 0.0f;
      const float damping = 1.0f / (1.0f + h * slot.drag);
      v.x *= damping;
      v.y *= damping;
    }
    const Vec2 translation{h * v.x, h * v.y};
    const float squared = translation.x * translation.x + translation.y * translation.y;
    if (squared > kMaxTranslationSquared) {
      const float ratio = kMaxTranslation / std::sqrt(squared);
      v.x *= ratio;
      v.y *= ratio;
    }
    Vec2 c = slot.position;
    if (slot.placed) {
      // A teleport sets the centre as the transform of the body's own centre (0, 0).
      c.x = 0.0f + c.x;
      c.y = 0.0f + c.y;
      slot.placed = false;
    }
    c.x += h * v.x;
    c.y += h * v.y;
    slot.position = c;
    slot.velocity = v;
    // Alone in its island, the body sleeps when it alone has rested long enough.
    if (v.x * v.x + v.y * v.y > kSleepSpeedSquared) {
      slot.sleepTime = 0.0f;
    } else {
      slot.sleepTime += h;
      if (slot.sleepTime >= kTimeToSleep) {
        SetAwake(slot, false);
        slot.sleepTime = 0.0f;
        slot.velocity = {0.0f, 0.0f};
      }
    }
  }
}

void BodySlots::Place(Slot& slot, Vec2 position) {
  // The body is not woken: the overlap pass reads every body's place, asleep or not, and a body
  // at rest that code moves each frame need not be stepped. A body only turned keeps its place
  // bit for bit.
  if (std::bit_cast<std::uint64_t>(slot.position) != std::bit_cast<std::uint64_t>(position)) {
    slot.position = position;
    slot.placed = true;
  }
}

bool BodySlots::AddShape(BodyId id, const Shape& shape) {
  std::uint32_t index;
  if (freeShape != kNone) {
    index = freeShape;
    freeShape = shapes[index].next;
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
  for (std::uint32_t s = slot.firstShape; s != kNone;) {
    const std::uint32_t next = shapes[s].next;
    shapes[s].next = freeShape;
    freeShape = s;
    s = next;
  }
  slot.user = 0;
  slot.group = 0;
  slot.turned = false;
  SetAwake(slot, false);
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // 0 is the null handle
  slot.firstShape = freeSlot;
  freeSlot = index;
  ++freeSlotCount;
}

std::uint32_t BodySlots::TakeSlot() {
  // An empty world hands out its slots from the lowest up, as a new one would: equal ranks and
  // the moved bodies then come in the same order whatever the world held before.
  if (freeSlotCount > 0 && BodyCount() == 0 && doomed.empty()) {
    freeSlot = kNone;
    for (std::uint32_t i = static_cast<std::uint32_t>(slots.size()); i-- > 0;) {
      slots[i].firstShape = freeSlot;
      freeSlot = i;
    }
  }
  if (freeSlot != kNone) {
    const std::uint32_t index = freeSlot;
    freeSlot = slots[index].firstShape;
    slots[index].firstShape = kNone;
    --freeSlotCount;
    return index;
  }
  slots.emplace_back();
  return static_cast<std::uint32_t>(slots.size() - 1);
}

void BodySlots::FindMovedBodies() {
  moved.clear();
  movedPositions.clear();
  movedUsers.clear();
  // The count is exact: with none awake, no need to look.
  for (std::uint32_t i = 0; awakeBodies > 0 && i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    if (slot.alive && slot.awake) {
      moved.push_back({i, slot.generation});
      movedPositions.push_back(slot.position);
      movedUsers.push_back(slot.user);
    }
  }
  // A crowd made together is awake together for its first half second: once most of it sleeps,
  // the lists give back the room they took for all of it.
  if (moved.capacity() > 4 * moved.size() + 1024) {
    moved.shrink_to_fit();
    movedPositions.shrink_to_fit();
    movedUsers.shrink_to_fit();
  }
}

}  // namespace engine::physics_detail
