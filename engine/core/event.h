#pragma once
// Ordered multicast events. A handler may carry an owner: once the owner is gone the handler is
// skipped and later pruned, so shared data that outlives a scene never calls into freed widgets.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A handler that lives as long as the event (edit-time listeners).
  SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), nullptr, false); }
  // A handler that is dropped once `owner` has been destroyed.
  SubscriptionId Subscribe(const Trackable& owner, Handler handler) {
    return Add(std::move(handler), owner.life(), true);
  }
  void Unsubscribe(SubscriptionId id) {
    for (auto& e : entries_)
      if (e->id == id) e->removed = true;
    Prune();
  }
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    Prune();
  }

  // Calls the handlers in subscription order. Iterates a snapshot: handlers may subscribe or
  // unsubscribe while it runs; one unsubscribed during the call is not called afterwards.
  void Invoke(Args... args) {
    auto snapshot = entries_;
    ++depth_;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (e->owned && !e->owner->alive) {
        e->removed = true;
        continue;
      }
      e->handler(args...);
    }
    --depth_;
    Prune();
  }

  // Live handlers (owned ones whose owner still exists).
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& e : entries_)
      if (!e->removed && (!e->owned || e->owner->alive)) ++n;
    return n;
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
    std::shared_ptr<detail::Life> owner;
    bool owned;
    bool removed = false;
  };

  SubscriptionId Add(Handler h, std::shared_ptr<detail::Life> owner, bool owned) {
    auto e = std::make_shared<Entry>(Entry{++nextId_, std::move(h), std::move(owner), owned});
    entries_.push_back(e);
    return e->id;
  }
  void Prune() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
      return e->removed || (e->owned && !e->owner->alive);
    });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  SubscriptionId nextId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
