#include "engine/core/component.h"

#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

namespace engine {

namespace {

// The nodes of every component's task list, by index (0 names none), the handles and the links
// side by side (12 bytes a node, not 16 with a link's padding); freed nodes are reused first.
// Never destroyed: components may go at exit after it.
struct TaskNodes {
  std::vector<TaskHandle> handles{1};
  std::vector<std::uint32_t> next{0};
  std::uint32_t free = 0;
};
TaskNodes& Nodes() {
  static auto* nodes = new TaskNodes;
  return *nodes;
}
std::uint32_t& Next(std::uint32_t at) { return Nodes().next[at]; }
TaskHandle& HandleAt(std::uint32_t at) { return Nodes().handles[at]; }
std::uint32_t NewNode(TaskHandle handle) {
  TaskNodes& t = Nodes();
  std::uint32_t at = t.free;
  if (at) {
    t.free = t.next[at];
  } else {
    at = static_cast<std::uint32_t>(t.handles.size());
    t.handles.emplace_back();
    t.next.emplace_back();
  }
  t.handles[at] = std::move(handle);
  t.next[at] = 0;
  return at;
}
void FreeNode(std::uint32_t at) {
  TaskNodes& t = Nodes();
  t.handles[at] = TaskHandle{};
  t.next[at] = t.free;
  t.free = at;
}

}  // namespace

// Checked where pointers take 8 bytes (the flags and tasks words do not shrink with them).
static_assert(sizeof(void*) != 8 || sizeof(Component) == 4 * sizeof(void*),
              "flags, frame slot and task list pack");

Component::~Component() {
  while (tasks_) {
    std::uint32_t next = Next(tasks_);
    FreeNode(std::exchange(tasks_, next));
  }
}

detail::Life* Component::MakeLife() const {
  Trackable* self = const_cast<Component*>(this);
  return object_ ? detail::NewLifeBeside(self, object_->lifeBlock()) : detail::NewLife(self);
}

Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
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
  if (!h.IsRunning()) return h;
  // Walk to the end, dropping ended tasks once more than 16 are listed.
  std::size_t listed = 0;
  for (std::uint32_t n = tasks_; n; n = Next(n)) ++listed;
  std::uint32_t last = 0;  // the node before `at`, 0 while at the head
  std::uint32_t at = tasks_;
  while (at) {
    std::uint32_t next = Next(at);
    if (listed > 16 && !HandleAt(at).IsRunning()) {
      (last ? Next(last) : tasks_) = next;
      FreeNode(at);
    } else {
      last = at;
    }
    at = next;
  }
  std::uint32_t fresh = NewNode(h);  // may move the table: no node is held across it
  (last ? Next(last) : tasks_) = fresh;
  return h;
}

void Component::StopTask(const TaskHandle& handle) { scene().tasks().Stop(handle); }

void Component::StopAllTasks() {
  // Taken off first: a stop may start tasks of this component again.
  std::uint32_t list = std::exchange(tasks_, 0);
  while (list) {
    TaskHandle h = std::move(HandleAt(list));
    std::uint32_t next = Next(list);
    FreeNode(list);
    list = next;
    scene().tasks().Stop(h);
  }
}

}  // namespace engine
