#include "engine/physics/physics_components.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Objects share one copy of each tag, so equal tags are one string.
bool SameTag(const Object& a, const Object& b) { return &a.tag() == &b.tag(); }
}  // namespace

// --- Rigidbody2D ---

void Rigidbody2D::OnCreate() {
  system_ = &scene().GetSystem<PhysicsSystem>();
  system_->BodyOf(object());
}
void Rigidbody2D::OnDestroy() {
  system_ = nullptr;
  if (auto* s = scene().FindSystem<PhysicsSystem>()) s->Unregister(*this);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  PhysicsSystem* s = system_ ? system_ : scene().FindSystem<PhysicsSystem>();
  if (s) s->world().ApplyImpulse(body_, impulse);
}

Vec2 Rigidbody2D::velocity() const {
  auto* s = scene().FindSystem<PhysicsSystem>();
  return s ? s->world().GetVelocity(body_) : Vec2{};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (auto* s = scene().FindSystem<PhysicsSystem>()) s->world().SetVelocity(body_, v);
}

// --- colliders ---

void Collider2D::OnCreate() { scene().GetSystem<PhysicsSystem>().Register(*this); }
void Collider2D::OnDestroy() {
  if (auto* s = scene().FindSystem<PhysicsSystem>()) s->Unregister(*this);
}

void Collider2D::OnTagChanged() {
  if (auto* s = scene().FindSystem<PhysicsSystem>()) s->TagChanged(*this);
}

bool CircleCollider2D::AddShape(PhysicsWorld& world, BodyId body) {
  return world.AddCircleTrigger(body, radius, offset);
}

bool BoxCollider2D::AddShape(PhysicsWorld& world, BodyId body) {
  return world.AddBoxTrigger(body, size * 0.5f, offset);
}

// --- PhysicsSystem ---

static_assert(alignof(Collider2D) > 1, "a collider's address leaves the low bit clear");

void PhysicsSystem::ColliderList::push_back(Collider2D* c) {
  if (empty()) {
    word_ = reinterpret_cast<std::uintptr_t>(c);
    return;
  }
  if (!many()) {
    auto* all = new std::vector<Collider2D*>{one()};
    word_ = reinterpret_cast<std::uintptr_t>(all) | 1;
  }
  list()->push_back(c);
}

void PhysicsSystem::ColliderList::erase(const Collider2D* c) {
  if (!many()) {
    if (one() == c) word_ = 0;
    return;
  }
  std::vector<Collider2D*>* all = list();
  std::erase(*all, c);
  if (all->size() > 1) return;
  Collider2D* left = all->empty() ? nullptr : all->front();
  delete all;
  word_ = reinterpret_cast<std::uintptr_t>(left);
}

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {
  world_.SetPairHandler([this](std::uint64_t a, std::uint64_t b) { Report(a, b); });
  world_.SetPairPreview([this](std::uint64_t a, std::uint64_t b) { Preview(a, b); });
  static_assert(PhysicsWorld::kPreviewAhead >= 4 * kPreviewStage,
                "every stage of a preview comes before its pair");
}

PhysicsSystem::~PhysicsSystem() {
  // Bodies of objects that outlive this scene's systems must not push into a world that is gone.
  for (auto& e : entries_)
    if (e.object) {
      if (e.object->transform().listener() == this) e.object->transform().SetListener(nullptr, 0);
      for (auto& c : e.object->components())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->system_ == this)
          rb->system_ = nullptr;
    }
}

PhysicsSystem::Entry* PhysicsSystem::EntryOf(BodyId body) {
  Entry* e = EntryAt(world_.GetUser(body));
  return e && e->object ? e : nullptr;
}

BodyId PhysicsSystem::BodyOf(Object& o) {
  // The object's body components remember the body once it exists.
  for (auto& c : o.components()) {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && !rb->body_.IsNull()) return rb->body_;
    if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && !col->body_.IsNull())
      return col->body_;
  }
  std::uint32_t index;
  // With every entry free, the lowest goes first, as in a new system (see PhysicsWorld).
  if (freeCount_ > 0 && freeCount_ == entries_.size()) {
    const auto n = static_cast<std::uint32_t>(entries_.size());
    for (std::uint32_t k = 0; k < n; ++k) entries_[k].nextFree = k + 1;
    free_ = 0;
  }
  if (freeCount_ > 0) {
    index = free_;
    free_ = entries_[index].nextFree;
    --freeCount_;
  } else {
    index = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
    placements_.emplace_back();
  }
  Entry* e = &entries_[index];
  *e = Entry{};
  e->object = &o;
  e->life = o.life();
  BodyDesc d;
  Vec3 p = o.transform().position();
  d.position = {p.x, p.y};
  d.angle = o.transform().rotation() * kDegToRad;
  d.user = index + 1;
  // From the scene's seeded generator, at the body's making: the reports of a crowd made kind by
  // kind come in an order that favours no kind, and the same seed gives the same order.
  d.rank = Random::Bits();
  if (auto* rb = o.GetComponent<Rigidbody2D>()) {
    d.dynamic = rb->dynamic;
    d.mass = rb->mass;
    d.linearDrag = rb->linearDrag;
  } else {
    d.dynamic = false;
  }
  e->body = world_.CreateBody(d);
  placements_[index] = {&o.transform(), e->body};
  o.transform().SetListener(this, index);
  BodyId id = e->body;
  for (auto& c : o.components()) {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) rb->body_ = id;
    if (auto* col = dynamic_cast<Collider2D*>(c.get())) col->body_ = id;
  }
  return id;
}

void PhysicsSystem::Register(Collider2D& c) {
  c.body_ = BodyOf(c.object());
  Entry* e = EntryOf(c.body_);
  if (!e) return;
  e->ignoreSameTag = e->colliders.empty() ? c.ignoreSameTag : e->ignoreSameTag && c.ignoreSameTag;
  e->colliders.push_back(&c);
  c.AddShape(world_, e->body);
  Regroup(*e);
}

void PhysicsSystem::TagChanged(Collider2D& c) {
  if (Entry* e = EntryOf(c.body_)) Regroup(*e);
}

void PhysicsSystem::Regroup(const Entry& e) {
  std::uint32_t group = 0;
  if (e.ignoreSameTag) {
    const auto next = static_cast<std::uint32_t>(tagGroups_.size() + 1);
    group = tagGroups_.try_emplace(&e.object->tag(), next).first->second;
  }
  world_.SetGroup(e.body, group);
}

void PhysicsSystem::Unregister(Component& c) {
  BodyId body;
  if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) body = rb->body_;
  auto* col = dynamic_cast<Collider2D*>(&c);
  if (col) body = col->body_;
  const std::uint64_t user = world_.GetUser(body);
  Entry* e = EntryAt(user);
  if (!e || !e->object) return;
  if (col) {
    e->colliders.erase(col);
    e->ignoreSameTag = !e->colliders.empty() && !e->colliders.any([](const Collider2D& left) {
      return !left.ignoreSameTag;
    });
  }
  // The body goes with its object, or when its last collider goes.
  if (c.object().IsDestroying() || e->colliders.empty()) {
    world_.DestroyBody(e->body);
    *e = Entry{};
    Placement& placement = placements_[user - 1];
    if (placement.transform && placement.transform->listener() == this)
      placement.transform->SetListener(nullptr, 0);
    placement = {};
    e->nextFree = free_;
    free_ = static_cast<std::uint32_t>(user - 1);
    ++freeCount_;
  } else if (col) {
    Regroup(*e);
  }
}

void PhysicsSystem::TransformChanged(Transform& t, std::uint32_t index) {
  if (copyingBack_) return;
  const Placement& placement = placements_[index];
  const Vec3 p = t.position();
  // A transform turned by its facing has not worked its angle out, and need not for this.
  if (t.hasFacing() && t.parent() == nullptr)
    world_.SetPoseFacing(placement.body, {p.x, p.y}, t.facing());
  else
    world_.SetPose(placement.body, {p.x, p.y}, t.rotation() * kDegToRad);
}

void PhysicsSystem::OnFixedStep(float dt) {
  // The bodies already stand where code last put their transforms (TransformChanged).
  world_.Step(dt);
  // The transforms of the bodies that moved follow them. They are far apart in a crowd: each is
  // asked for a few bodies ahead. Every body listed is alive: nothing runs between the step and
  // this.
  constexpr std::size_t kAhead = 8;
  const std::vector<std::uint64_t>& users = world_.MovedUsers();
  const std::vector<Vec2>& positions = world_.MovedPositions();
  copyingBack_ = true;
  for (std::size_t k = 0; k < users.size(); ++k) {
    if (k + kAhead < users.size()) {
      const std::uint64_t ahead = users[k + kAhead];
      if (ahead != 0 && ahead <= placements_.size()) PrefetchAll(placements_[ahead - 1].transform);
    }
    const std::uint64_t user = users[k];
    if (user == 0 || user > placements_.size()) continue;
    Transform* t = placements_[user - 1].transform;
    if (!t) continue;
    const Vec3 p = t->position();
    t->SetPosition({positions[k].x, positions[k].y, p.z});
  }
  copyingBack_ = false;
}

Object* PhysicsSystem::ObjectAt(Vec2 worldPoint) {
  Object* best = nullptr;
  std::uint64_t bestUser = 0;
  for (std::uint64_t user : world_.QueryPoint(worldPoint)) {
    const Entry* e = EntryAt(user);
    if (!e || !e->object || !e->life->alive() || e->object->IsDestroying()) continue;
    if (user > bestUser) {
      best = e->object;
      bestUser = user;
    }
  }
  return best;
}

PhysicsSystem::Entry* PhysicsSystem::ReportedEntry(std::uint64_t user, BodyId body) {
  Entry* e = EntryAt(user);
  if (!e) return nullptr;
  // No need to ask the object's life token (a cache miss for every pair of a crowd): an entry
  // lives only while a body component of its object does, and those unregister when torn down.
  // The body tells a reused entry from the one the pair was found for.
  if (!e->object || e->body != body || e->colliders.empty() || e->object->IsDestroying())
    return nullptr;
  return e;
}

void PhysicsSystem::Deliver(std::uint64_t selfUser, BodyId self, std::uint64_t otherUser,
                            BodyId other) {
  // Re-check both sides: an earlier call of this pair may have destroyed either object. Looked
  // up again after every handler, which may create bodies and so move the entries.
  const Entry* s = ReportedEntry(selfUser, self);
  const Entry* o = ReportedEntry(otherUser, other);
  if (!s || !o) return;
  Object* selfObject = s->object;
  Collider2D* otherCollider = o->colliders.front();
  if (SameTag(*selfObject, *o->object) &&
      s->colliders.any([](const Collider2D& c) { return c.ignoreSameTag; }))
    return;
  // By index: a handler may add components (nothing is removed before the frame ends), and no
  // copy is made for each of the many pairs of a crowded step. Of the first 32, only those the
  // object marks as handling touches are read: not every component of both objects per pair.
  const auto& comps = selfObject->components();
  const std::size_t n = comps.size();
  for (std::uint32_t bits = selfObject->triggerComponents(); bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(bits));
    if (k >= n) break;
    if (comps[k]->isActiveAndEnabled()) comps[k]->OnTriggerStay(*otherCollider);
  }
  for (std::size_t k = Object::kTriggerBits; k < n; ++k)
    if (comps[k]->handlesTriggers() && comps[k]->isActiveAndEnabled())
      comps[k]->OnTriggerStay(*otherCollider);
}

void PhysicsSystem::Preview(std::uint64_t a, std::uint64_t b) {
  const auto stage = [this](std::size_t back) -> std::uint64_t(&)[2] {
    return previewed_[(previewCount_ - back) % kPreviewKept];
  };
  previewed_[previewCount_ % kPreviewKept][0] = a;
  previewed_[previewCount_ % kPreviewKept][1] = b;
  for (std::uint64_t user : stage(0)) PrefetchAll(EntryAt(user));
  if (previewCount_ >= kPreviewStage)
    for (std::uint64_t user : stage(kPreviewStage))
      if (const Entry* e = EntryAt(user)) {
        PrefetchAll(e->object);
        PrefetchAll(e->colliders.front());
      }
  if (previewCount_ >= 2 * kPreviewStage)
    for (std::uint64_t user : stage(2 * kPreviewStage))
      if (const Entry* e = EntryAt(user); e && e->object) {
        const auto& comps = e->object->components();
        if (!comps.empty()) __builtin_prefetch(comps.data());
      }
  if (previewCount_ >= 3 * kPreviewStage)
    for (std::uint64_t user : stage(3 * kPreviewStage))
      if (const Entry* e = EntryAt(user); e && e->object) {
        const auto& comps = e->object->components();
        const std::uint32_t bits = e->object->triggerComponents();
        const auto k = static_cast<std::size_t>(std::countr_zero(bits));
        if (bits != 0 && k < comps.size()) __builtin_prefetch(comps[k].get());
      }
  ++previewCount_;
}

void PhysicsSystem::Report(std::uint64_t a, std::uint64_t b) {
  const auto bodyOf = [this](std::uint64_t u) {
    const Entry* e = EntryAt(u);
    return e ? e->body : BodyId{};
  };
  const BodyId ba = bodyOf(a), bb = bodyOf(b);
  Entry* ea = ReportedEntry(a, ba);
  Entry* eb = ReportedEntry(b, bb);
  if (!ea || !eb) return;
  ++pairsReported_;
  // The world's groups already keep such pairs away (most pairs of a crowd are of one kind).
  if (ea->ignoreSameTag && eb->ignoreSameTag && SameTag(*ea->object, *eb->object)) return;
  Deliver(a, ba, b, bb);
  Deliver(b, bb, a, ba);
}

}  // namespace engine
