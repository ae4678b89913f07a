#pragma once
// The components of one kind in a scene that have been enabled at least once and still exist,
// kept up to date by the components themselves (added when first enabled, dropped the moment
// they are destroyed), so that systems which draw or walk them every frame need not search the
// whole scene. A listed component has a field `listSlot_` (starting at -1) that this list keeps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class Scene;

template <class T>
class ComponentList : public System {
 public:
  explicit ComponentList(Scene&) {}
  ~ComponentList() override {
    for (T* c : items_)
      if (c) c->listSlot_ = -1;
  }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  // Called from the component's enable hook; a component already listed is not listed twice.
  void Add(T& c) {
    if (c.listSlot_ >= 0) return;
    c.listSlot_ = static_cast<std::int64_t>(items_.size());
    items_.push_back(&c);
  }
  // Called from the component's destroy hook. The slot is cleared at once; the list closes its
  // gaps (keeping the order) once they are half of it, so it never holds more than twice the
  // components that still exist.
  void Remove(T& c) {
    if (c.listSlot_ < 0 || static_cast<std::size_t>(c.listSlot_) >= items_.size() ||
        items_[static_cast<std::size_t>(c.listSlot_)] != &c)
      return;
    items_[static_cast<std::size_t>(c.listSlot_)] = nullptr;
    c.listSlot_ = -1;
    if (++gaps_ * 2 > items_.size()) Compact();
  }
  // The enabled ones, in the order they were first enabled.
  const std::vector<T*>& Enabled() {
    current_.clear();
    for (T* c : items_)
      if (c && c->isActiveAndEnabled()) current_.push_back(c);
    return current_;
  }
  // Components listed, and slots held (listed plus gaps not yet closed).
  std::size_t size() const { return items_.size() - gaps_; }
  std::size_t slots() const { return items_.size(); }

 private:
  void Compact() {
    std::size_t to = 0;
    for (T* c : items_) {
      if (!c) continue;
      c->listSlot_ = static_cast<std::int64_t>(to);
      items_[to++] = c;
    }
    items_.resize(to);
    gaps_ = 0;
  }

  std::vector<T*> items_;
  std::vector<T*> current_;
  std::size_t gaps_ = 0;
};

}  // namespace engine
