#pragma once
// Base of every behaviour on a scene object. The scene calls the hooks in this order: edit (after
// the builder set edit-time values), create, enable, start (before the first frame step), step
// every frame, trigger overlaps once per physics step, disable, destroy.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {

class Object;
class Transform;
class Scene;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;
  // From the scene's block pool (a crowd holds hundreds of thousands of components).
  static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
  static void operator delete(void* block, std::size_t size) { detail::PoolFree(block, size); }

  Object& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  TaskHandle StartTask(Task task);
  void StopTask(const TaskHandle& handle);
  void StopAllTasks();

  // Hooks, overridden as needed.
  virtual void OnEdit() {}
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  // Another collider overlaps a trigger of this object; `other` is that collider component.
  virtual void OnTriggerStay(Component& /*other*/) {}
  // Whether the component's type has a trigger hook: the physics calls no other.
  bool handlesTriggers() const { return hasTriggerStay_; }
  // The object's tag has just changed.
  virtual void OnTagChanged() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enableNotified_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool inBuild_ = false;
  bool hasUpdate_ = false;       // the type overrides Update
  bool hasTriggerStay_ = false;  // the type overrides OnTriggerStay
  // The tasks it started, oldest first (most components start none).
  struct TaskNode;
  TaskNode* tasks_ = nullptr;
};

}  // namespace engine
