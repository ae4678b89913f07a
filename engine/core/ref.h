#pragma once
// Weak references to scene objects, components and shared data. A Ref tests false once the
// thing it names has been destroyed; nothing but the scene owns objects and components.
#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can name. The life token outlives the object so that references can
// still ask whether it exists.
class Trackable {
 public:
  Trackable() : life_(std::make_shared<detail::Life>()) {}
  virtual ~Trackable() { life_->alive = false; }
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  const std::shared_ptr<detail::Life>& life() const { return life_; }

 private:
  std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
  Ref(T& p) : ptr_(&p), life_(p.life()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->life() : nullptr) {}

  explicit operator bool() const { return ptr_ != nullptr && life_ && life_->alive; }
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const {
    assert(*this && "Ref used after its object was destroyed");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Identity, as the game compares kinds and elements; a gone object equals nothing but itself.
  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const Ref& a, const T* b) { return a.ptr_ == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
