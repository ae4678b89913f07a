#pragma once
// The objects of the loaded scene, their life cycle and the per-scene systems.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/system.h"

namespace engine {

class Engine;
class Services;
class TaskScheduler;

// Description of an object tree copied at run time. `build` adds the components, sets their
// edit-time values and creates children under the given root.
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  // The engine is only handed on to the game, which asks for it (the scene itself knows nothing
  // of it); the engine's own modules ask its services. The scheduler runs the components' tasks.
  Scene(Engine& engine, Services& services, TaskScheduler& tasks);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  Services& services() const { return services_; }
  TaskScheduler& tasks() const { return tasks_; }

  // Creates an object (a root, or a child of `parent`). Outside of a build its components' hooks
  // run as they are added.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // Copies a template at a world position (no parent) or under a parent (local values kept). The
  // copy's edit, create and enable hooks have run when this returns.
  Object& Instantiate(const Template& t, Vec3 worldPosition);
  Object& Instantiate(const Template& t, Object* parent);

  Object* Find(std::string_view name) const;
  template <class T>
  T* FindComponent() const;
  template <class T>
  std::vector<T*> FindComponents() const;
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

  // Per-scene systems (the physics world, the interface), created on first use, dropped with the
  // scene content at a reload.
  template <class T>
  T& GetSystem();
  template <class T>
  T* FindSystem() const;
  SystemRegistry& systems() { return systems_; }

  // --- driven by the engine ---
  // Runs `builder` with hooks deferred, then the edit pass, then create and enable in scene order.
  void Build(const std::function<void(Scene&)>& builder);
  void StartPass();
  void UpdatePass();
  void DestroyMarked();
  // Destroys every object not marked to survive loads, at once.
  void Unload();

  // Hook plumbing used by Object and Component.
  void OnComponentAdded(Component& c);
  void OnActiveChanged(Object& o);
  void OnEnabledChanged(Component& c);
  // A flag the frame pass tests has changed.
  void RefreshFrameSlot(Component& c);
  bool building() const { return !pending_.empty(); }
  void MarkDestroyed() { hasDestroyed_ = true; }

 private:
  void BeginBuild();
  void EndBuild();
  void Activate(Component& c);
  void Deactivate(Component& c);
  void Teardown(Object& o);
  void RefreshActive(Object& o);

  Engine& engine_;
  Services& services_;
  TaskScheduler& tasks_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> unstarted_;             // not started yet, scene order
  std::vector<Component*> updaters_;              // those with a frame step, scene order
  std::vector<std::uint8_t> callable_;            // beside updaters_: whether the pass calls it
  std::vector<std::vector<Component*>> pending_;  // components added during a build
  // Lists of finished builds, kept for the next ones: a crowd's spawn is one build an element.
  std::vector<std::vector<Component*>> spareLists_;
  SystemRegistry systems_;
  bool hasDestroyed_ = false;
};

template <class T>
T* Scene::FindComponent() const {
  for (auto& o : objects_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
  std::vector<T*> out;
  for (auto& o : objects_)
    for (auto* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T* Scene::FindSystem() const {
  return systems_.Find<T>();
}

template <class T>
T& Scene::GetSystem() {
  if (T* t = FindSystem<T>()) return *t;
  return systems_.Add<T>(*this);
}

}  // namespace engine
