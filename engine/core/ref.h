#pragma once
// Weak references to scene objects, components and shared data. A Ref tests false once the
// thing it names has been destroyed; nothing but the scene owns objects and components.
//
// A tracked thing gets a small life block the first time something refers to it; the block
// names the thing while it exists and outlives it until the last reference lets go. Blocks are
// counted by hand and come from a pool, so a reference is one pointer and making one costs no
// allocation. Everything here belongs to the main thread.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Trackable;

namespace detail {
struct Life {
  union {
    Trackable* target;  // while the block is in use: the thing, null once it has gone
    Life* nextFree;     // while the block is in the pool
  };
  std::uint32_t refs;  // references plus one for the thing while it exists
  bool alive;
};

// A block naming `target`, counted once.
Life* NewLife(Trackable* target);
void FreeLife(Life* life);
inline void Retain(Life* life) {
  if (life) ++life->refs;
}
inline void Release(Life* life) {
  if (!life) return;
  assert(life->refs > 0);
  if (--life->refs == 0) FreeLife(life);
}
// Blocks in use (the pool's own count, for tests).
std::size_t LivesInUse();
// Bumped whenever a thing that something referred to goes: who looks for owners that have
// gone need not look while it holds still.
inline std::uint64_t lifeEnds = 0;
}  // namespace detail

// A counted hold on a thing's life block: tells whether the thing still exists without naming
// its type (task owners, event subscribers, liveness checks of tweens).
class LifeToken {
 public:
  LifeToken() = default;
  LifeToken(std::nullptr_t) {}
  explicit LifeToken(detail::Life* life) : life_(life) { detail::Retain(life_); }
  LifeToken(const LifeToken& o) : life_(o.life_) { detail::Retain(life_); }
  LifeToken(LifeToken&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
  LifeToken& operator=(LifeToken o) noexcept {
    std::swap(life_, o.life_);
    return *this;
  }
  ~LifeToken() { detail::Release(life_); }

  explicit operator bool() const { return life_ != nullptr; }
  const detail::Life* operator->() const { return life_; }
  const detail::Life* get() const { return life_; }
  bool alive() const { return life_ && life_->alive; }
  void reset() { detail::Release(std::exchange(life_, nullptr)); }
  friend bool operator==(const LifeToken& a, const LifeToken& b) { return a.life_ == b.life_; }

 private:
  detail::Life* life_ = nullptr;
};

// Base of everything a Ref can name.
class Trackable {
 public:
  Trackable() = default;
  virtual ~Trackable() {
    if (!life_) return;
    ++detail::lifeEnds;
    life_->alive = false;
    life_->target = nullptr;
    detail::Release(life_);
  }
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  LifeToken life() const { return LifeToken(lifeBlock()); }
  // The block, made on first use.
  detail::Life* lifeBlock() const {
    if (!life_) life_ = detail::NewLife(const_cast<Trackable*>(this));
    return life_;
  }
  // The block if one was made (nothing refers to the thing otherwise).
  const detail::Life* lifeIfAny() const { return life_; }

 private:
  mutable detail::Life* life_ = nullptr;
};

// How a Ref reaches the thing that holds the life block of a T and back. A type that is not
// tracked itself (the transform, part of its object) specialises this.
template <class T>
struct RefTarget {
  static const Trackable& Owner(const T& t) { return t; }
  static T* From(Trackable* t) { return static_cast<T*>(t); }
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : life_(p ? RefTarget<T>::Owner(*p).lifeBlock() : nullptr) { detail::Retain(life_); }
  Ref(T& p) : life_(RefTarget<T>::Owner(p).lifeBlock()) { detail::Retain(life_); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  Ref(const Ref& o) : life_(o.life_) { detail::Retain(life_); }
  Ref(Ref&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
  Ref& operator=(const Ref& o) {
    detail::Retain(o.life_);
    detail::Release(std::exchange(life_, o.life_));
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) detail::Release(std::exchange(life_, std::exchange(o.life_, nullptr)));
    return *this;
  }
  ~Ref() { detail::Release(life_); }

  explicit operator bool() const { return life_ != nullptr && life_->alive; }
  T* get() const { return *this ? RefTarget<T>::From(life_->target) : nullptr; }
  T* operator->() const {
    assert(*this && "Ref used after its object was destroyed");
    return RefTarget<T>::From(life_->target);
  }
  T& operator*() const { return *operator->(); }
  void reset() { detail::Release(std::exchange(life_, nullptr)); }

  // Identity, as the game compares kinds and elements; a gone object equals nothing but itself.
  friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_; }
  friend bool operator==(const Ref& a, const T* b) {
    if (!b) return a.life_ == nullptr;
    return a.life_ != nullptr && a.life_ == RefTarget<T>::Owner(*b).lifeIfAny();
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  detail::Life* life_ = nullptr;
};

}  // namespace engine
