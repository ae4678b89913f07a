#include "engine/core/task.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/log.h"

namespace engine {

void Task::promise_type::unhandled_exception() noexcept {
  Log::Error("task | unhandled exception in a resumable task");
  std::terminate();
}

Task::~Task() {
  // Never handed to a scheduler: destroy the suspended frame ourselves.
  if (state_ && state_->handle && !state_->scheduler) {
    state_->handle.destroy();
    state_->handle = nullptr;
  }
}

namespace detail {

bool WaitBase::await_ready() const noexcept {
  return kind == WaitKind::OtherTask && (!other || other->done || other->stopped);
}

void WaitBase::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
  TaskState& s = *h.promise().state;
  const TaskScheduler::Clock& c = s.scheduler->clock();
  s.wait = kind;
  s.waitFrame = c.frame;
  s.other = other;
  if (kind == WaitKind::ScaledSeconds) s.until = c.scaledTime + seconds;
  if (kind == WaitKind::RealSeconds) s.until = c.realTime + seconds;
}

}  // namespace detail

TaskScheduler::~TaskScheduler() {
  for (auto& s : tasks_) Finish(*s);
}

TaskHandle TaskScheduler::Start(const LifeToken& owner, Task task) {
  auto s = task.state_;
  if (!s || !s->handle) return {};
  s->scheduler = this;
  s->ownerLife = owner;
  if (!owner.alive()) collect_ = true;
  tasks_.push_back(s);
  due_.push_back(-std::numeric_limits<double>::infinity());
  Resume(s);
  Resumed(tasks_.size() - 1, s);
  return TaskHandle(s);
}

double TaskScheduler::DueKey(const detail::TaskState& s) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  switch (s.wait) {
    case detail::WaitKind::ScaledSeconds: return s.until;
    case detail::WaitKind::EndOfFrame: return std::numeric_limits<double>::quiet_NaN();
    case detail::WaitKind::None: return kInf;
    default: return -kInf;
  }
}

void TaskScheduler::Resumed(std::size_t index, const std::shared_ptr<detail::TaskState>& s) {
  // Starting tasks only appends to the list, so the index holds; look it up should it not.
  if (index >= tasks_.size() || tasks_[index] != s) {
    index = 0;
    while (index < tasks_.size() && tasks_[index] != s) ++index;
    if (index == tasks_.size()) return;
  }
  due_[index] = DueKey(*s);
}

void TaskScheduler::Stop(const TaskHandle& handle) {
  auto& s = handle.state_;
  if (!s || s->done) return;
  s->stopped = true;
  // A task stopped from inside itself finishes its current step; Resume cleans it up afterwards.
  if (!s->running) Finish(*s);
}

void TaskScheduler::Finish(detail::TaskState& s) {
  s.done = true;
  collect_ = true;
  s.other.reset();
  if (s.handle) {
    auto h = s.handle;
    s.handle = nullptr;
    h.destroy();
  }
}

void TaskScheduler::Resume(const std::shared_ptr<detail::TaskState>& s) {
  if (s->done || s->stopped || !s->handle) return;
  s->wait = detail::WaitKind::None;
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->stopped || s->handle.done()) Finish(*s);
}

bool TaskScheduler::Ready(const detail::TaskState& s) const {
  if (s.done || s.stopped) return false;
  bool due = false;
  switch (s.wait) {
    case detail::WaitKind::NextFrame: due = s.waitFrame < clock_.frame; break;
    case detail::WaitKind::ScaledSeconds:
      due = s.waitFrame < clock_.frame && clock_.scaledTime >= s.until;
      break;
    case detail::WaitKind::RealSeconds:
      due = s.waitFrame < clock_.frame && clock_.realTime >= s.until;
      break;
    case detail::WaitKind::OtherTask: due = !s.other || s.other->done || s.other->stopped; break;
    default: break;
  }
  // The owner is asked last: most tasks are still waiting.
  return due && s.ownerLife && s.ownerLife->alive;
}

void TaskScheduler::ResumeFrameWaits() {
  // Only the tasks listed now: those started during this phase wait for a later frame. Nothing
  // leaves the list before the sweep, so indexes stay valid; a task is copied only to resume it,
  // as starting others may move the list.
  const std::size_t n = tasks_.size();
  for (std::size_t k = 0; k < n; ++k) {
    // Not yet due by what it armed (false for NaN, the end-of-frame waits, too).
    if (!(clock_.scaledTime >= due_[k])) continue;
    if (Ready(*tasks_[k])) {
      std::shared_ptr<detail::TaskState> s = tasks_[k];
      Resume(s);
      Resumed(k, s);
    }
  }
  CollectOrphans();
}

void TaskScheduler::ResumeEndOfFrame() {
  const std::size_t n = tasks_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isnan(due_[k])) continue;
    const detail::TaskState& t = *tasks_[k];
    if (t.done || t.stopped || t.wait != detail::WaitKind::EndOfFrame) continue;
    if (!t.ownerLife || !t.ownerLife->alive) continue;
    // A wait armed during this very phase belongs to the next frame's end.
    if (t.running) continue;
    std::shared_ptr<detail::TaskState> s = tasks_[k];
    Resume(s);
    Resumed(k, s);
  }
  CollectOrphans();
}

void TaskScheduler::CollectOrphans() {
  if (!collect_ && lifeEndsSeen_ == detail::lifeEnds) return;
  lifeEndsSeen_ = detail::lifeEnds;
  collect_ = false;
  bool leftRunning = false;
  for (auto& s : tasks_) {
    if (s->done || s->ownerLife.alive()) continue;
    if (s->running)
      leftRunning = true;
    else
      Finish(*s);
  }
  Sweep();
  collect_ = leftRunning;
}

void TaskScheduler::Sweep() {
  std::size_t to = 0;
  for (std::size_t k = 0; k < tasks_.size(); ++k) {
    if (tasks_[k]->done) continue;
    if (to != k) {
      tasks_[to] = std::move(tasks_[k]);
      due_[to] = due_[k];
    }
    ++to;
  }
  tasks_.resize(to);
  due_.resize(to);
}

std::size_t TaskScheduler::Count() const {
  std::size_t n = 0;
  for (auto& s : tasks_)
    if (!s->done && !s->stopped) ++n;
  return n;
}

}  // namespace engine
