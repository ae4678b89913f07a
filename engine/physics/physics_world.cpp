#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// A body pair is one 64-bit key: the lower slot index in the high half, so that sorting the keys
// sorts the pairs by (lower slot, higher slot).
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t{a} << 32) | b;
}
std::uint32_t KeyLow(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t KeyHigh(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

std::uint32_t SlotOf(b2Fixture* fixture) {
  return static_cast<std::uint32_t>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener {
  struct Slot {
    b2Body* body = nullptr;
    std::uint64_t user = 0;
    std::uint32_t generation = 1;
    bool alive = false;  // false from DestroyBody on, even while Box2D still holds the body
  };

  // Box2D calls these while it steps or destroys a body. They only record the change: the
  // touching set is brought up to date once, before the reports.
  void BeginContact(b2Contact* contact) override { Record(contact, added); }
  void EndContact(b2Contact* contact) override { Record(contact, removed); }

  void Record(b2Contact* contact, std::vector<std::uint64_t>& into) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!a->IsSensor() && !b->IsSensor()) return;
    into.push_back(PairKey(SlotOf(a), SlotOf(b)));
  }

  // touching becomes touching + added - removed, as multisets: a pair of bodies appears once for
  // every pair of their trigger areas that touch. Linear in the set plus the sorting of changes.
  void MergeChanges() {
    if (added.empty() && removed.empty()) return;
    std::sort(added.begin(), added.end());
    std::sort(removed.begin(), removed.end());
    scratch.clear();
    scratch.reserve(touching.size() + added.size());
    std::merge(touching.begin(), touching.end(), added.begin(), added.end(),
               std::back_inserter(scratch));
    touching.clear();
    std::set_difference(scratch.begin(), scratch.end(), removed.begin(), removed.end(),
                        std::back_inserter(touching));
    added.clear();
    removed.clear();
  }

  const Slot* Find(BodyId id) const {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }
  b2Body* BodyOf(BodyId id, const char* what) const {
    const Slot* slot = Find(id);
    if (slot == nullptr) {
      Log::Warning(std::string("PhysicsWorld::") + what + ": no such body (destroyed or never made)");
      return nullptr;
    }
    return slot->body;
  }

  void ReleaseBody(std::uint32_t index) {
    Slot& slot = slots[index];
    world.DestroyBody(slot.body);  // EndContact for each touching contact lands in `removed`
    slot.body = nullptr;
    slot.user = 0;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // 0 is the null handle
    freeSlots.push_back(index);
  }

  void FindMovedBodies() {
    moved.clear();
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
      const Slot& slot = slots[i];
      if (slot.alive && slot.body->IsAwake()) moved.push_back({i, slot.generation});
    }
  }

  // Declared before the world: the world may call back into the listener while it lives.
  std::vector<std::uint64_t> added, removed, touching, scratch;
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> doomed;  // destroyed during the reports, released after them
  std::vector<BodyId> moved;
  std::size_t pairCount = 0;
  PairHandler handler;
  bool stepping = false;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.SetContactListener(impl_.get());
  // Trigger areas never collide, so there is no tunnelling to prevent; the time-of-impact pass
  // would only walk every contact to skip it.
  impl_->world.SetContinuousPhysics(false);
}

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

  std::uint32_t index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }

  b2BodyDef def;
  // Non-dynamic bodies are kinematic rather than static, so code may still give them a velocity.
  def.type = desc.dynamic ? b2_dynamicBody : b2_kinematicBody;
  def.position = ToB2(desc.position);
  def.angle = desc.angle;
  def.linearDamping = drag;
  def.fixedRotation = true;  // turning is done by code through SetPose
  def.userData.pointer = index;
  b2Body* body = impl_->world.CreateBody(&def);
  if (desc.dynamic) {
    // Trigger areas have no density, so the mass is set here once and never recomputed from them.
    b2MassData massData;
    massData.mass = mass;
    massData.center = b2Vec2(0.0f, 0.0f);
    massData.I = 0.0f;
    body->SetMassData(&massData);
  }

  Impl::Slot& slot = impl_->slots[index];
  slot.body = body;
  slot.user = desc.user;
  slot.alive = true;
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

std::size_t PhysicsWorld::BodyCount() const {
  return impl_->slots.size() - impl_->freeSlots.size() - impl_->doomed.size();
}

bool PhysicsWorld::AddCircleTrigger(BodyId id, float radius, Vec2 offset) {
  b2Body* body = impl_->BodyOf(id, "AddCircleTrigger");
  if (body == nullptr) return false;
  if (!(radius > 0 && Finite(radius)) || !Finite(offset)) {
    Log::Warning("PhysicsWorld::AddCircleTrigger: radius must be positive and finite");
    return false;
  }
  b2CircleShape shape;
  shape.m_radius = radius;
  shape.m_p = ToB2(offset);
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = true;
  def.density = 0.0f;
  body->CreateFixture(&def);
  return true;
}

bool PhysicsWorld::AddBoxTrigger(BodyId id, Vec2 halfExtents, Vec2 offset, float angle) {
  b2Body* body = impl_->BodyOf(id, "AddBoxTrigger");
  if (body == nullptr) return false;
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && Finite(halfExtents)) || !Finite(offset) ||
      !Finite(angle)) {
    Log::Warning("PhysicsWorld::AddBoxTrigger: half extents must be positive and finite");
    return false;
  }
  b2PolygonShape shape;
  shape.SetAsBox(halfExtents.x, halfExtents.y, ToB2(offset), angle);
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = true;
  def.density = 0.0f;
  body->CreateFixture(&def);
  return true;
}

void PhysicsWorld::SetPose(BodyId id, Vec2 position, float angle) {
  b2Body* body = impl_->BodyOf(id, "SetPose");
  if (body == nullptr) return;
  if (!Finite(position) || !Finite(angle)) {
    Log::Warning("PhysicsWorld::SetPose: position and angle must be finite numbers");
    return;
  }
  body->SetTransform(ToB2(position), angle);
  // Box2D updates no contact between two sleeping bodies, so a moved body must be awake for the
  // next step to see where it now is.
  body->SetAwake(true);
}

BodyPose PhysicsWorld::GetPose(BodyId id) const {
  b2Body* body = impl_->BodyOf(id, "GetPose");
  if (body == nullptr) return {};
  return {FromB2(body->GetPosition()), body->GetAngle()};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
  b2Body* body = impl_->BodyOf(id, "SetVelocity");
  if (body == nullptr) return;
  if (!Finite(velocity)) {
    Log::Warning("PhysicsWorld::SetVelocity: velocity must be finite");
    return;
  }
  body->SetLinearVelocity(ToB2(velocity));
}

Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
  b2Body* body = impl_->BodyOf(id, "GetVelocity");
  if (body == nullptr) return {};
  return FromB2(body->GetLinearVelocity());
}

void PhysicsWorld::ApplyImpulse(BodyId id, Vec2 impulse) {
  b2Body* body = impl_->BodyOf(id, "ApplyImpulse");
  if (body == nullptr) return;
  if (!Finite(impulse)) {
    Log::Warning("PhysicsWorld::ApplyImpulse: impulse must be finite");
    return;
  }
  body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void PhysicsWorld::SetPairHandler(PairHandler handler) { impl_->handler = std::move(handler); }

void PhysicsWorld::Step(float dt) {
  Impl& im = *impl_;
  if (im.stepping) {
    Log::Error("PhysicsWorld::Step: called from inside a pair report; ignored");
    return;
  }
  if (!(dt > 0 && Finite(dt))) {
    im.moved.clear();
    im.pairCount = 0;
    return;
  }

  im.stepping = true;
  // No joints and no solid contacts: one velocity and one position iteration are plenty.
  im.world.Step(dt, 1, 1);
  im.MergeChanges();

  // A copy, so that a handler may replace the handler while it runs. The keys are sorted, and a
  // pair of bodies with several touching trigger areas is reported once.
  PairHandler handler = im.handler;
  std::size_t reported = 0;
  std::uint64_t previous = ~std::uint64_t{0};
  for (std::uint64_t key : im.touching) {
    if (key == previous) continue;
    previous = key;
    // Looked up afresh for every pair: the handler may have destroyed either body, or created
    // bodies and so grown the slot table.
    const Impl::Slot& a = im.slots[KeyLow(key)];
    const Impl::Slot& b = im.slots[KeyHigh(key)];
    if (!a.alive || !b.alive) continue;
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

std::size_t PhysicsWorld::PairCount() const { return impl_->pairCount; }

}  // namespace engine

namespace engine {

std::vector<std::uint64_t> PhysicsWorld::QueryPoint(Vec2 point) const {
  struct Query : b2QueryCallback {
    const Impl* impl = nullptr;
    b2Vec2 p;
    std::vector<std::uint64_t> hits;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(p)) {
        auto index = static_cast<std::size_t>(f->GetBody()->GetUserData().pointer);
        if (index >= impl->slots.size() || !impl->slots[index].alive) return true;
        std::uint64_t user = impl->slots[index].user;
        if (std::find(hits.begin(), hits.end(), user) == hits.end()) hits.push_back(user);
      }
      return true;
    }
  } q;
  q.impl = impl_.get();
  q.p = b2Vec2(point.x, point.y);
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(0.001f, 0.001f);
  box.upperBound = q.p + b2Vec2(0.001f, 0.001f);
  impl_->world.QueryAABB(&q, box);
  return q.hits;
}

}  // namespace engine
