#pragma once
// Components over the physics world: a 2D body and trigger colliders. The world lives in the
// scene's PhysicsSystem; overlaps are reported once per fixed step to every component of both
// objects through OnTriggerStay, with the other object's collider.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Scene;
class Object;
class Collider2D;
class PhysicsSystem;

class Rigidbody2D : public Component {
 public:
  bool dynamic = true;
  float mass = 1;
  float linearDrag = 0;

  void AddImpulse(Vec2 impulse);
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  BodyId body_;
  // The scene's physics, found once: pushes come every frame. It outlives the scene's objects.
  PhysicsSystem* system_ = nullptr;
};

class Collider2D : public Component {
 public:
  bool isTrigger = true;  // the world only has trigger areas
  Vec2 offset;
  // Overlaps with objects of this object's own tag are not reported to this object's components.
  bool ignoreSameTag = false;

  void OnCreate() override;
  void OnDestroy() override;
  void OnTagChanged() override;

 protected:
  friend class PhysicsSystem;
  virtual bool AddShape(PhysicsWorld& world, BodyId body) = 0;
  BodyId body_;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  bool AddShape(PhysicsWorld& world, BodyId body) override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  bool AddShape(PhysicsWorld& world, BodyId body) override;
};

class PhysicsSystem : public System, private TransformListener {
 public:
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;

  PhysicsWorld& world() { return world_; }
  // The body of an object, created on first use (dynamic when the object has a Rigidbody2D).
  BodyId BodyOf(Object& o);
  void Register(Collider2D& c);
  void Unregister(Component& c);
  // The tag of the collider's object has changed.
  void TagChanged(Collider2D& c);

  void OnFixedStep(float dt) override;
  // The object whose trigger area holds the world point (the newest when several do).
  Object* ObjectAt(Vec2 worldPoint);
  std::uint64_t pairsReported() const { return pairsReported_; }

 private:
  // The colliders of one body in the order they came, in one word: nearly every body has one,
  // kept inline; a body with more points to a list of them all (marked by the word's low bit,
  // which a collider's address leaves clear).
  class ColliderList {
   public:
    ColliderList() = default;
    ColliderList(ColliderList&& o) noexcept : word_(std::exchange(o.word_, 0)) {}
    ColliderList& operator=(ColliderList&& o) noexcept {
      if (this != &o) {
        Clear();
        word_ = std::exchange(o.word_, 0);
      }
      return *this;
    }
    ~ColliderList() { Clear(); }

    bool empty() const { return word_ == 0; }
    Collider2D* front() const { return many() ? list()->front() : one(); }
    void push_back(Collider2D* c);
    void erase(const Collider2D* c);
    template <typename F>
    bool any(const F& f) const {
      if (!many()) return word_ != 0 && f(*one());
      for (const Collider2D* c : *list())
        if (f(*c)) return true;
      return false;
    }

   private:
    bool many() const { return (word_ & 1) != 0; }
    Collider2D* one() const { return reinterpret_cast<Collider2D*>(word_); }
    std::vector<Collider2D*>* list() const {
      return reinterpret_cast<std::vector<Collider2D*>*>(word_ & ~std::uintptr_t{1});
    }
    void Clear() {
      if (many()) delete list();
      word_ = 0;
    }
    std::uintptr_t word_ = 0;
  };
  // Kept side by side (not each on the heap): a crowded step reads both entries of every pair.
  // A free entry has no object.
  struct Entry {
    Object* object = nullptr;
    LifeToken life;
    BodyId body;
    ColliderList colliders;
    std::uint32_t nextFree = 0;  // a free entry: the next free one (none: the table's size)
    // Every collider ignores objects of its own tag (as read when each collider was created).
    bool ignoreSameTag = false;
  };
  // The entry of a user value (index + 1), free or not; null for 0 or one past the table.
  Entry* EntryAt(std::uint64_t user) {
    return user == 0 || user > entries_.size() ? nullptr : &entries_[user - 1];
  }
  Entry* EntryOf(BodyId body);
  // The live entry of a user value, still holding the given body, or null.
  Entry* ReportedEntry(std::uint64_t user, BodyId body);
  void Deliver(std::uint64_t selfUser, BodyId self, std::uint64_t otherUser, BodyId other);
  void Report(std::uint64_t a, std::uint64_t b);
  // Starts loading what the touches of a pair a few reports ahead will read, a stage at a time
  // (an entry's object is known only once the entry is loaded, and so on): this pair's entries,
  // the objects of the pair shown a stage ago, the component lists of the one before, and the
  // first handling components of the one before that.
  void Preview(std::uint64_t a, std::uint64_t b);
  // Puts the body in the world group of its object's tag when all its colliders ignore their own
  // tag (so the world skips those pairs early), else in none.
  void Regroup(const Entry& e);

  Scene& scene_;
  PhysicsWorld world_;
  std::vector<Entry> entries_;  // user value = index + 1
  // What every step reads of each entry, side by side (same index; no transform when free).
  struct Placement {
    Transform* transform = nullptr;
    BodyId body;
  };
  std::vector<Placement> placements_;
  // A transform with a body changed: the body follows at once, so that no step need look at
  // every transform for the few that code moved.
  void TransformChanged(Transform& t, std::uint32_t index) override;
  // The places of the moved bodies are being copied back: their transforms' changes come from
  // the bodies, which need not follow them.
  bool copyingBack_ = false;
  // The free entries, the last freed first, linked through their nextFree: a crowd let go at
  // once needs no list of its own.
  std::uint32_t free_ = 0;
  std::size_t freeCount_ = 0;
  // A world group for each tag seen, by the tag's one shared copy.
  std::unordered_map<const std::string*, std::uint32_t> tagGroups_;
  std::uint64_t pairsReported_ = 0;
  static constexpr std::size_t kPreviewStage = 2;  // previews between two stages of one pair
  static constexpr std::size_t kPreviewKept = 4 * kPreviewStage;
  std::uint64_t previewed_[kPreviewKept][2] = {};
  std::size_t previewCount_ = 0;
};

}  // namespace engine
