#pragma once
// Ordered multicast events. A handler may carry an owner: once the owner is gone the handler is
// skipped and later pruned, so shared data that outlives a scene never calls into freed widgets.
// An event may be destroyed by one of its own handlers (a scene reload that frees the button
// being clicked): the call in progress then stops after that handler, touching nothing freed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

using SubscriptionId = std::uint64_t;

// How many event calls are running on this thread: what is asked for from inside a handler (a
// scene load) waits until they have unwound.
struct EventDelivery {
  static inline thread_local int depth = 0;
  static bool Running() { return depth > 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    // A call in progress still walks the list: it frees it once it has unwound.
    if (impl_ && impl_->depth > 0) impl_.release()->orphaned = true;
  }

  // A handler that lives as long as the event (edit-time listeners).
  SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), nullptr, false); }
  // A handler that is dropped once `owner` has been destroyed.
  SubscriptionId Subscribe(const Trackable& owner, Handler handler) {
    return Add(std::move(handler), owner.life(), true);
  }
  void Unsubscribe(SubscriptionId id) {
    if (!impl_) return;
    for (auto& e : impl_->entries)
      if (e->id == id) e->removed = true;
    Prune();
  }
  void Clear() {
    if (!impl_) return;
    for (auto& e : impl_->entries) e->removed = true;
    Prune();
  }

  // Calls the handlers in subscription order. Iterates a snapshot: handlers may subscribe or
  // unsubscribe while it runs; one unsubscribed during the call is not called afterwards.
  void Invoke(Args... args) {
    if (!impl_) return;
    Impl* impl = impl_.get();
    auto snapshot = impl->entries;
    ++impl->depth;
    ++EventDelivery::depth;
    for (auto& e : snapshot) {
      if (impl->orphaned) break;
      if (e->removed) continue;
      if (e->owned && !e->owner->alive()) {
        e->removed = true;
        continue;
      }
      e->handler(args...);
    }
    --EventDelivery::depth;
    if (--impl->depth == 0 && impl->orphaned) {
      delete impl;
      return;
    }
    if (!impl->orphaned) Prune();
  }

  // Live handlers (owned ones whose owner still exists).
  std::size_t Count() const {
    std::size_t n = 0;
    if (!impl_) return n;
    for (auto& e : impl_->entries)
      if (!e->removed && (!e->owned || e->owner->alive())) ++n;
    return n;
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
    LifeToken owner;
    bool owned;
    bool removed = false;
  };
  // Made by the first subscription: an event nobody listens to is one pointer.
  struct Impl {
    std::vector<std::shared_ptr<Entry>> entries;
    SubscriptionId nextId = 0;
    int depth = 0;
    bool orphaned = false;  // the event is gone while a call still runs
  };

  SubscriptionId Add(Handler h, LifeToken owner, bool owned) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    auto e = std::make_shared<Entry>(Entry{++impl_->nextId, std::move(h), std::move(owner), owned});
    impl_->entries.push_back(e);
    return e->id;
  }
  void Prune() {
    if (impl_->depth > 0) return;
    std::erase_if(impl_->entries, [](const std::shared_ptr<Entry>& e) {
      return e->removed || (e->owned && !e->owner->alive());
    });
  }

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
