#pragma once
// A service that takes part in the frame: the engine calls each phase on every system, engine-wide
// ones first, then those of the scene.
#include <cstddef>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}                  // pointer and keyboard events become pointer events
  virtual void OnFixedStep(float /*dt*/) {}  // physics, once per fixed step
  virtual void OnLateUpdate() {}             // after tasks: tweens, audio transitions
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}  // after end-of-frame tasks: preferences written
};

// Systems by type, in the order they were added.
class SystemRegistry {
 public:
  template <class T, class... A>
  T& Add(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    types_.emplace_back(typeid(T));
    return ref;
  }
  template <class T>
  T* Find() const {
    for (std::size_t k = 0; k < systems_.size(); ++k)
      if (types_[k] == std::type_index(typeid(T))) return static_cast<T*>(systems_[k].get());
    return nullptr;
  }
  // Index-based, so that a phase may add systems while it runs.
  template <class F>
  void ForEach(F&& f) {
    for (std::size_t k = 0; k < systems_.size(); ++k) f(*systems_[k]);
  }
  void Clear() {
    systems_.clear();
    types_.clear();
  }

 private:
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::type_index> types_;
};

}  // namespace engine
