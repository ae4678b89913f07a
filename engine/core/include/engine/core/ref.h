#pragma once
// Weak references to scene objects, components and shared data. A Ref tests false once the
// thing it names has been destroyed; nothing but the scene owns objects and components.
//
// A tracked thing gets a life slot the first time something refers to it; the slot names the
// thing while it exists and outlives it until the last reference lets go. Slots sit seven to a
// cache line behind one count for the whole line: an object starts a line of its own and its
// components (and the tasks they start) take the slots after it, so an element's slots are one
// line and asking whether any of its parts still exists touches no other. Other things share
// lines in the order they come. A line goes back to its pool when its count falls to zero.
// A reference is one pointer and making one costs no allocation. Main thread only.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Trackable;

namespace detail {
// A slot: the thing while it exists, null once it has gone.
struct Life {
  Trackable* target;
  bool alive() const { return target != nullptr; }
};

// Seven slots and their count on one cache line; a slot finds its line by its address.
struct alignas(64) LifeLine {
  std::uint32_t refs;        // references to any slot, plus one for each thing still there
  std::uint32_t used : 3;    // slots handed out; a slot is never handed out twice
  std::uint32_t index : 29;  // the line's place in its pool
  Life slots[7];
};
static_assert(sizeof(LifeLine) == 64);

inline LifeLine* LineOf(const Life* life) {
  return reinterpret_cast<LifeLine*>(reinterpret_cast<std::uintptr_t>(life) &
                                     ~std::uintptr_t{alignof(LifeLine) - 1});
}

// A slot naming `target`, counted once: in a line shared with whatever came before it, at the
// start of a new line (for a thing whose parts will follow), or in the line of `beside` while
// that has room (a part of `beside`'s thing; `beside` must be held).
Life* NewLife(Trackable* target);
Life* NewLifeLine(Trackable* target);
Life* NewLifeBeside(Trackable* target, Life* beside);
void FreeLine(LifeLine* line);
inline void Retain(Life* life) {
  if (life) ++LineOf(life)->refs;
}
inline void Release(Life* life) {
  if (!life) return;
  LifeLine* line = LineOf(life);
  assert(line->refs > 0);
  if (--line->refs == 0) FreeLine(line);
}
// The counts of all lines in use added up: things that have a slot plus references (for tests).
std::size_t LifeCountsHeld();
// Bumped whenever a thing that something referred to goes: who looks for owners that have
// gone need not look while it holds still.
inline std::uint64_t lifeEnds = 0;
}  // namespace detail

// A counted hold on a thing's life slot: tells whether the thing still exists without naming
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
  bool alive() const { return life_ && life_->alive(); }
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
    life_->target = nullptr;
    detail::Release(life_);
  }
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  LifeToken life() const { return LifeToken(lifeBlock()); }
  // The slot, made on first use.
  detail::Life* lifeBlock() const {
    if (!life_) life_ = MakeLife();
    return life_;
  }
  // The block if one was made (nothing refers to the thing otherwise).
  const detail::Life* lifeIfAny() const { return life_; }
  // A hint that a task this thing owns resumes soon: starts fetching what its step reads (nothing
  // may change; nothing by default).
  virtual void PrepareResume() const {}

 protected:
  // Where the thing's slot goes (objects start a line, components join their object's).
  virtual detail::Life* MakeLife() const { return detail::NewLife(const_cast<Trackable*>(this)); }

 private:
  mutable detail::Life* life_ = nullptr;
};

// How a Ref reaches the thing that holds the life slot of a T and back. A type that is not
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
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  Ref(const Ref& o) : life_(o.life_) { detail::Retain(life_); }
  Ref(Ref&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
  Ref& operator=(const Ref& o) {
    if (life_ == o.life_) return *this;  // nothing changes: the count is not touched
    detail::Retain(o.life_);
    detail::Release(std::exchange(life_, o.life_));
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) detail::Release(std::exchange(life_, std::exchange(o.life_, nullptr)));
    return *this;
  }
  ~Ref() { detail::Release(life_); }

  explicit operator bool() const { return life_ != nullptr && life_->alive(); }
  T* get() const { return *this ? RefTarget<T>::From(life_->target) : nullptr; }
  T* operator->() const {
    assert(*this && "Ref used after its object was destroyed");
    return RefTarget<T>::From(life_->target);
  }
  T& operator*() const { return *operator->(); }
  void reset() { detail::Release(std::exchange(life_, nullptr)); }
  // A hint that this reference is about to be let go or copied: starts fetching its count, which
  // lies apart from the reference (a hint: nothing changes).
  void PrefetchCount() const {
    if (life_) __builtin_prefetch(detail::LineOf(life_), 1);
  }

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
