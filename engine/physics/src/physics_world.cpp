#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "body_slots.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "pair_reports.h"

namespace engine {

using namespace physics_detail;

// The world: its table of bodies (body_slots.h), the pass that finds and orders their overlaps
// (pair_reports.h) and what a step's reports need besides.
struct PhysicsWorld::Impl : BodySlots, PairReports {
  void FindPairs() { PairReports::FindPairs(*this); }
  void TakeBackSkippedPairs(std::uint32_t index) {
    PairReports::TakeBackSkippedPairs(*this, index);
  }

  PairHandler handler;
  PairPreview preview;
  bool stepping = false;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  if (!Finite(desc.position) || !Finite(desc.angle)) {
    Log::Error("PhysicsWorld::CreateBody: position and angle must be finite numbers");
    return {};
  }
  float mass = desc.mass;
  float drag = desc.linearDrag;
  if (desc.dynamic && !(mass > 0 && Finite(mass))) {
    Log::Warning("PhysicsWorld::CreateBody: mass must be positive; using 1");
    mass = 1;
  }
  if (!(drag >= 0 && Finite(drag))) {
    Log::Warning("PhysicsWorld::CreateBody: linear drag must be zero or positive; using 0");
    drag = 0;
  }

  const std::uint32_t index = impl_->TakeSlot();
  Impl::Slot& slot = impl_->slots[index];
  slot.user = desc.user;
  slot.rank = desc.rank;
  impl_->orderStale = true;
  slot.dynamic = desc.dynamic;
  slot.alive = true;
  slot.angle = desc.angle;
  slot.angleUnknown = false;
  slot.position = desc.position;
  slot.velocity = {0, 0};
  slot.inverseMass = desc.dynamic ? 1.0f / mass : 0.0f;
  slot.drag = drag;
  slot.sleepTime = 0;
  // A new body is awake. A dynamic one's centre is set as after a teleport, when its mass is
  // given; any other keeps the place as given.
  impl_->SetAwake(slot, true);
  slot.placed = desc.dynamic;
  slot.group = 0;
  slot.firstProxy = slot.endProxy = 0;  // made during the reports: not part of this step's pass
  return {index, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  if (impl_->Find(id) == nullptr) return;  // destroying twice is harmless
  impl_->slots[id.index].alive = false;
  if (impl_->stepping) {
    impl_->doomed.push_back(id.index);
  } else {
    impl_->ReleaseBody(id.index);
  }
}

bool PhysicsWorld::IsAlive(BodyId body) const { return impl_->Find(body) != nullptr; }

std::uint64_t PhysicsWorld::GetUser(BodyId body) const {
  const Impl::Slot* slot = impl_->Find(body);
  return slot ? slot->user : 0;
}

std::uint32_t PhysicsWorld::GetRank(BodyId body) const {
  const Impl::Slot* slot = impl_->Find(body);
  return slot ? slot->rank : 0;
}

std::size_t PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }

bool PhysicsWorld::AddCircleTrigger(BodyId id, float radius, Vec2 offset) {
  if (impl_->BodyOf(id, "AddCircleTrigger") == nullptr) return false;
  if (!(radius > 0 && Finite(radius)) || !Finite(offset)) {
    Log::Warning("PhysicsWorld::AddCircleTrigger: radius must be positive and finite");
    return false;
  }
  Shape shape;
  shape.offset = offset;
  shape.half = {radius, 0};
  return impl_->AddShape(id, shape);
}

bool PhysicsWorld::AddBoxTrigger(BodyId id, Vec2 halfExtents, Vec2 offset, float angle) {
  if (impl_->BodyOf(id, "AddBoxTrigger") == nullptr) return false;
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && Finite(halfExtents)) || !Finite(offset) ||
      !Finite(angle)) {
    Log::Warning("PhysicsWorld::AddBoxTrigger: half extents must be positive and finite");
    return false;
  }
  Shape shape;
  shape.box = true;
  shape.offset = offset;
  shape.half = halfExtents;
  shape.rotation = {std::cos(angle), std::sin(angle)};
  return impl_->AddShape(id, shape);
}

void PhysicsWorld::SetPose(BodyId id, Vec2 position, float angle) {
  Impl::Slot* slot = impl_->BodyOf(id, "SetPose");
  if (slot == nullptr) return;
  if (!Finite(position) || !Finite(angle)) {
    Log::Warning("PhysicsWorld::SetPose: position and angle must be finite numbers");
    return;
  }
  slot->angle = angle;
  slot->angleUnknown = false;
  impl_->Place(*slot, position);
}

void PhysicsWorld::SetPoseFacing(BodyId id, Vec2 position, Vec2 up) {
  Impl::Slot* slot = impl_->BodyOf(id, "SetPoseFacing");
  if (slot == nullptr) return;
  if (!Finite(position) || !Finite(up)) {
    Log::Warning("PhysicsWorld::SetPoseFacing: position and turn must be finite numbers");
    return;
  }
  slot->up = up;
  slot->angleUnknown = true;
  impl_->Place(*slot, position);
}

BodyPose PhysicsWorld::GetPose(BodyId id) const {
  const Impl::Slot* slot = impl_->BodyOf(id, "GetPose");
  if (slot == nullptr) return {};
  return {slot->position, slot->Angle()};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
  Impl::Slot* slot = impl_->BodyOf(id, "SetVelocity");
  if (slot == nullptr) return;
  if (!Finite(velocity)) {
    Log::Warning("PhysicsWorld::SetVelocity: velocity must be finite");
    return;
  }
  impl_->SetVelocity(*slot, velocity);
}

Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
  const Impl::Slot* slot = impl_->BodyOf(id, "GetVelocity");
  return slot == nullptr ? Vec2{} : slot->velocity;
}

void PhysicsWorld::ApplyImpulse(BodyId id, Vec2 impulse) {
  Impl::Slot* slot = impl_->BodyOf(id, "ApplyImpulse");
  if (slot == nullptr) return;
  if (!Finite(impulse)) {
    Log::Warning("PhysicsWorld::ApplyImpulse: impulse must be finite");
    return;
  }
  // It counts at once, during the reports too: a push may wake a body, and the step lists the
  // bodies awake after its reports.
  impl_->Push(*slot, impulse);
}

void PhysicsWorld::SetGroup(BodyId id, std::uint32_t group) {
  if (impl_->BodyOf(id, "SetGroup") == nullptr) return;
  Impl::Slot& slot = impl_->slots[id.index];
  if (slot.group == group) return;
  slot.group = group;
  if (impl_->stepping) impl_->TakeBackSkippedPairs(id.index);
}

std::uint32_t PhysicsWorld::GetGroup(BodyId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot ? slot->group : 0;
}

void PhysicsWorld::SetGroupsEnabled(bool on) {
  if (impl_->stepping) {
    Log::Error("PhysicsWorld::SetGroupsEnabled: called from inside a pair report; ignored");
    return;
  }
  impl_->groupsEnabled = on;
}

void PhysicsWorld::SetPairHandler(PairHandler handler) { impl_->handler = std::move(handler); }

void PhysicsWorld::SetPairPreview(PairPreview preview) { impl_->preview = std::move(preview); }

void PhysicsWorld::Step(float dt) {
  Impl& im = *impl_;
  if (im.stepping) {
    Log::Error("PhysicsWorld::Step: called from inside a pair report; ignored");
    return;
  }
  if (!(dt > 0 && Finite(dt))) {
    im.moved.clear();
    im.movedPositions.clear();
    im.movedUsers.clear();
    im.pairCount = 0;
    return;
  }

  im.stepping = true;
  if (im.awakeBodies > 0) im.Integrate(dt);
  im.FindPairs();

  // A copy, so that a handler may replace the handler while it runs.
  PairHandler handler = im.handler;
  const PairPreview preview = im.preview;
  std::size_t reported = 0;
  im.queued.clear();
  // The found pairs ahead are known: their slots are asked for early, and their users are shown
  // to the preview once those slots are at hand.
  const auto prefetchSlots = [&im](std::size_t at) {
    if (at >= im.touching.size()) return;
    for (const std::uint32_t place : {KeyLow(im.touching[at]), KeyHigh(im.touching[at])})
      PrefetchAll(&im.slots[im.slotAt[place]]);
  };
  std::size_t previewed = 0;  // found pairs shown to the preview so far
  for (std::size_t k = 0; k < kPreviewAhead; ++k) prefetchSlots(k);
  for (std::size_t next = 0;;) {
    for (; previewed < next + kPreviewAhead && previewed < im.touching.size(); ++previewed) {
      prefetchSlots(previewed + kPreviewAhead);
      const std::uint64_t ahead = im.touching[previewed];
      if (preview)
        preview(im.slots[im.slotAt[KeyLow(ahead)]].user, im.slots[im.slotAt[KeyHigh(ahead)]].user);
    }
    // The found pairs and the ones taken back, merged in key order.
    std::uint64_t key;
    if (!im.queued.empty() &&
        (next == im.touching.size() || im.queued.front() < im.touching[next])) {
      std::pop_heap(im.queued.begin(), im.queued.end(), std::greater<>());
      key = im.queued.back();
      im.queued.pop_back();
    } else if (next < im.touching.size()) {
      key = im.touching[next++];
    } else {
      break;
    }
    im.cursor = key;
    // Looked up afresh for every pair: the handler may have destroyed either body, changed its
    // group, or created bodies and so grown the slot table.
    const Impl::Slot& a = im.slots[im.slotAt[KeyLow(key)]];
    const Impl::Slot& b = im.slots[im.slotAt[KeyHigh(key)]];
    if (!a.alive || !b.alive) continue;
    if (im.groupsEnabled && a.group != 0 && a.group == b.group) continue;
    ++reported;
    if (handler) handler(a.user, b.user);  // by value: the references may dangle afterwards
  }
  im.pairCount = reported;
  im.stepping = false;

  for (std::uint32_t index : im.doomed) im.ReleaseBody(index);
  im.doomed.clear();
  im.FindMovedBodies();
}

const std::vector<BodyId>& PhysicsWorld::MovedBodies() const { return impl_->moved; }

const std::vector<Vec2>& PhysicsWorld::MovedPositions() const { return impl_->movedPositions; }

const std::vector<std::uint64_t>& PhysicsWorld::MovedUsers() const { return impl_->movedUsers; }

std::size_t PhysicsWorld::PairCount() const { return impl_->pairCount; }

std::vector<std::uint64_t> PhysicsWorld::QueryPoint(Vec2 point) const {
  std::vector<std::uint64_t> hits;
  for (const Impl::Slot& slot : impl_->slots) {
    if (!slot.alive) continue;
    const Vec2 at = slot.position;
    const Vec2 turn = slot.Turn();
    for (std::uint32_t s = slot.firstShape; s != kNone; s = impl_->shapes[s].next) {
      if (Contains(Place(impl_->shapes[s], at, turn), point)) {
        hits.push_back(slot.user);
        break;
      }
    }
  }
  return hits;
}

}  // namespace engine
