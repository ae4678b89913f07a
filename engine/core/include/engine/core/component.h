#pragma once
// Base of every behaviour on a scene object. The scene calls the hooks in this order: edit (after
// the builder set edit-time values), create, enable, start (before the first frame step), step
// every frame, trigger overlaps once per physics step, disable, destroy.
#include <cstdint>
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
  inline Transform& transform() const;  // defined in object.h
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // A component whose frame step has nothing to do for a while can leave the scene's frame pass
  // and rejoin it when it has; it keeps its place among the others. In by default.
  void SetInFramePass(bool on);
  bool inFramePass() const { return inFramePass_; }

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
  // The frame pass calls this a few components ahead of Update: a component whose Update follows
  // references to far-away memory may ask for it here (prefetch it), so that it is at hand when
  // Update runs. Changes nothing.
  virtual void PrepareUpdate() const {}
  // Another collider overlaps a trigger of this object; `other` is that collider component.
  virtual void OnTriggerStay(Component& /*other*/) {}
  // Whether the component's type has a trigger hook: the physics calls no other.
  bool handlesTriggers() const { return hasTriggerStay_; }
  // The object's tag has just changed.
  virtual void OnTagChanged() {}
  virtual void OnDestroy() {}

  // A component's life slot goes beside its object's.
  detail::Life* MakeLife() const override;

 private:
  friend class Object;
  friend class Scene;
  static constexpr std::uint32_t kFrameSlotBits = 23;
  static constexpr std::uint32_t kNoFrameSlot = (std::uint32_t{1} << kFrameSlotBits) - 1;
  Object* object_ = nullptr;
  // The flags and the frame slot share one word with the task list: a crowd has hundreds of
  // thousands of components.
  bool enabled_ : 1 = true;
  bool created_ : 1 = false;
  bool enableNotified_ : 1 = false;
  bool started_ : 1 = false;
  bool destroyed_ : 1 = false;
  bool inBuild_ : 1 = false;
  bool hasUpdate_ : 1 = false;       // the type overrides Update
  bool hasTriggerStay_ : 1 = false;  // the type overrides OnTriggerStay
  bool inFramePass_ : 1 = true;
  // Place in the scene's frame pass, if it has a step.
  std::uint32_t frameSlot_ : kFrameSlotBits = kNoFrameSlot;
  // The tasks it started, oldest first (most components start none): the first node of the
  // list in a table of task nodes, 0 for none.
  std::uint32_t tasks_ = 0;
};

}  // namespace engine
