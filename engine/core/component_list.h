#pragma once
// The enabled components of one kind in a scene, kept up to date by the components themselves
// (added when enabled, dropped lazily once disabled or gone), so that systems which draw or walk
// them every frame need not search the whole scene.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

class Scene;

template <class T>
class ComponentList : public System {
 public:
  explicit ComponentList(Scene&) {}

  // Called from the component's enable hook; a component already listed is not listed twice.
  void Add(T& c) {
    if (c.listed_) return;
    c.listed_ = true;
    items_.emplace_back(c);
  }
  // The enabled ones, in the order they were first enabled.
  const std::vector<T*>& Enabled() {
    current_.clear();
    std::erase_if(items_, [this](const Ref<T>& r) {
      T* c = r.get();
      if (c && c->isActiveAndEnabled()) {
        current_.push_back(c);
        return false;
      }
      if (c) c->listed_ = false;
      return true;
    });
    return current_;
  }

 private:
  std::vector<Ref<T>> items_;
  std::vector<T*> current_;
};

}  // namespace engine
