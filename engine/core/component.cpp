/*
 * Connects a component to its object and scene: names and tags come from the object, switches are
 * reported to the scene, and tasks run in the scene's task system. The component keeps a linked
 * list of handles to the tasks it started, so that it can stop them together.
 */
#include "engine/core/component.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

namespace engine {

struct Component::TaskNode {
  TaskHandle handle;
  TaskNode* next = nullptr;
  static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
  static void operator delete(void* block, std::size_t size) { detail::PoolFree(block, size); }
};

Component::~Component() {
  while (tasks_) delete std::exchange(tasks_, tasks_->next);
}

Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the scene is told, so that it sees the new state.
  enabled_ = on;
  scene().OnEnabledChanged(*this);
}

void Component::SetInFramePass(bool on) {
  if (inFramePass_ == on) return;
  inFramePass_ = on;
  scene().RefreshFrameSlot(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && enableNotified_; }

TaskHandle Component::StartTask(Task task) {
  if (destroyed_) return {};
  TaskHandle h = scene().tasks().Start(life(), std::move(task));
  // A task that has already ended is not listed.
  if (!h.IsRunning()) return h;
  // Walk to the end, dropping ended tasks once more than 16 are listed.
  std::size_t listed = 0;
  for (TaskNode* n = tasks_; n; n = n->next) ++listed;
  TaskNode** at = &tasks_;
  while (*at) {
    if (listed > 16 && !(*at)->handle.IsRunning()) {
      delete std::exchange(*at, (*at)->next);
      continue;
    }
    // Points at the link, not the node, so removing the first node needs no special case.
    at = &(*at)->next;
  }
  *at = new TaskNode{h};
  return h;
}

void Component::StopTask(const TaskHandle& handle) { scene().tasks().Stop(handle); }

void Component::StopAllTasks() {
  // Taken off first: a stop may start tasks of this component again.
  TaskNode* list = std::exchange(tasks_, nullptr);
  // Tasks started by a stop go into the new list, so this loop leaves them running.
  while (list) {
    TaskHandle h = std::move(list->handle);
    delete std::exchange(list, list->next);
    scene().tasks().Stop(h);
  }
}

}  // namespace engine
