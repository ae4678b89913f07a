#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  scene().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && enableNotified_; }

TaskHandle Component::StartTask(Task task) {
  if (destroyed_) return {};
  TaskHandle h = scene().tasks().Start(life(), std::move(task));
  if (!h.IsRunning()) return h;
  if (!tasks_) tasks_ = std::make_unique<std::vector<TaskHandle>>();
  if (tasks_->size() > 16)
    std::erase_if(*tasks_, [](const TaskHandle& h) { return !h.IsRunning(); });
  tasks_->push_back(h);
  return h;
}

void Component::StopTask(const TaskHandle& handle) { scene().tasks().Stop(handle); }

void Component::StopAllTasks() {
  if (!tasks_ || tasks_->empty()) return;
  auto tasks = std::move(*tasks_);
  tasks_->clear();
  for (auto& h : tasks) scene().tasks().Stop(h);
}

}  // namespace engine
