#include "engine/core/task.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"

namespace engine {

void Task::promise_type::unhandled_exception() noexcept {
  Log::Error("task | unhandled exception in a resumable task");
  std::terminate();
}

Task::promise_type::~promise_type() {
  Disarm();
  // Handles and waits on this task now see it ended.
  if (!life) return;
  life->target = nullptr;
  detail::Release(life);
}

Task::~Task() {
  // Never handed to a scheduler: destroy the suspended frame ourselves.
  if (handle_) handle_.destroy();
}

namespace detail {

bool WaitBase::await_ready() const noexcept {
  return kind == WaitKind::OtherTask && TaskOver(other.get());
}

void WaitBase::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
  Task::promise_type& p = h.promise();
  const TaskScheduler::Clock& c = TaskScheduler::Resuming().clock();
  p.Arm(kind, c.frame);
  if (kind == WaitKind::OtherTask) {
    p.other = const_cast<Life*>(other.get());
    Retain(p.other);
  }
  if (kind == WaitKind::ScaledSeconds) p.until = c.scaledTime + seconds;
  if (kind == WaitKind::RealSeconds) p.until = c.realTime + seconds;
}

}  // namespace detail

void WaitPeriod::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
  Task::promise_type& p = h.promise();
  const TaskScheduler::Clock& c = TaskScheduler::Resuming().clock();
  // `until` still holds when the last wait was due, if that was a period too.
  double next = (p.periodic ? p.until : c.scaledTime) + seconds;
  if (!(next > c.scaledTime)) next = c.scaledTime + seconds;
  p.Arm(detail::WaitKind::ScaledSeconds, c.frame);
  p.periodic = 1;
  p.until = next;
}

TaskScheduler::~TaskScheduler() {
  // By index: a frame's locals may start tasks as they go.
  for (std::size_t k = 0; k < tasks_.size(); ++k)
    if (Promise* p = tasks_[k]) Finish(*p);
}

TaskHandle TaskScheduler::Start(const LifeToken& owner, Task task) {
  if (!task.handle_) return {};
  Promise& p = task.handle_.promise();
  task.handle_ = nullptr;  // the scheduler owns the frame from here on
  if (tasks_.size() >= Promise::kMaxTasks) {
    Log::Error("task | more resumable tasks than the scheduler can list");
    std::terminate();
  }
  p.ownerLife = owner;
  // Beside its owner's slot: the frame phase asks both.
  Trackable* self = reinterpret_cast<Trackable*>(&p);
  p.life = owner ? detail::NewLifeBeside(self, const_cast<detail::Life*>(owner.get()))
                 : detail::NewLife(self);
  TaskHandle handle(p.life);
  if (!owner.alive()) collect_ = true;
  p.index = static_cast<std::uint32_t>(tasks_.size());
  tasks_.push_back(&p);
  due_.push_back(-std::numeric_limits<double>::infinity());
  Resume(p);
  return handle;
}

double TaskScheduler::DueKey(const Promise& p) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  switch (p.waitKind()) {
    case detail::WaitKind::ScaledSeconds: return p.until;
    case detail::WaitKind::EndOfFrame: return std::numeric_limits<double>::quiet_NaN();
    case detail::WaitKind::None: return kInf;
    default: return -kInf;
  }
}

void TaskScheduler::Stop(const TaskHandle& handle) {
  Promise* p = detail::TaskOf(handle.life_.get());
  if (!p) return;
  p->stopped = true;
  // A task stopped from inside itself finishes its current step; Resume cleans it up afterwards.
  if (!p->running) Finish(*p);
}

void TaskScheduler::Finish(Promise& p) {
  collect_ = true;
  tasks_[p.index] = nullptr;
  due_[p.index] = std::numeric_limits<double>::infinity();
  Task::Handle::from_promise(p).destroy();
}

void TaskScheduler::Resume(Promise& p) {
  if (p.stopped) return;
  p.Disarm();
  p.running = true;
  Task::Handle h = Task::Handle::from_promise(p);
  TaskScheduler* outer = std::exchange(resuming_, this);
  h.resume();
  resuming_ = outer;
  p.running = false;
  if (p.stopped || h.done()) {
    Finish(p);
    return;
  }
  due_[p.index] = DueKey(p);
}

bool TaskScheduler::Ready(const Promise& p, bool ownersHeld) const {
  if (p.stopped) return false;
  bool due = false;
  switch (p.waitKind()) {
    case detail::WaitKind::NextFrame: due = p.ArmedBefore(clock_.frame); break;
    case detail::WaitKind::ScaledSeconds:
      due = p.ArmedBefore(clock_.frame) && clock_.scaledTime >= p.until;
      break;
    case detail::WaitKind::RealSeconds:
      due = p.ArmedBefore(clock_.frame) && clock_.realTime >= p.until;
      break;
    case detail::WaitKind::OtherTask: due = detail::TaskOver(p.other); break;
    default: break;
  }
  // The owner is asked last: most tasks are still waiting.
  return due && (ownersHeld || (p.ownerLife && p.ownerLife->alive()));
}

bool TaskScheduler::OwnersHeld() const { return !collect_ && lifeEndsSeen_ == detail::lifeEnds; }

void TaskScheduler::ResumeFrameWaits() {
  // Only the tasks listed now: those started during this phase wait for a later frame. Nothing
  // leaves the list before the sweep (an ended task leaves a null whose due time is +infinity),
  // and a task's due time changes only when it resumes or ends, so the tasks that may be due
  // are picked first, their frames asked for from memory, and then resumed in list order.
  const std::size_t n = tasks_.size();
  mayBeDue_.clear();
  for (std::size_t k = 0; k < n; ++k) {
    // Not yet due by what it armed (false for NaN, the end-of-frame waits, too).
    if (!(clock_.scaledTime >= due_[k])) continue;
    mayBeDue_.push_back(static_cast<std::uint32_t>(k));
    __builtin_prefetch(tasks_[k]);
  }
  // Before each resume, the owners of the next few are asked for from memory step by step, each
  // step reading only what the one before brought in: the owner's life slot (from the frame),
  // the owner (from the slot), and what the owner says its step reads (PrepareResume). A crowd's
  // tasks belong to things spread over memory, and their steps would otherwise wait for each.
  const auto due = static_cast<std::ptrdiff_t>(mayBeDue_.size());
  auto promiseAt = [&](std::ptrdiff_t i) -> const Promise* {
    return i >= 0 && i < due ? tasks_[mayBeDue_[static_cast<std::size_t>(i)]] : nullptr;
  };
  for (std::ptrdiff_t i = -3; i < due; ++i) {
    if (const Promise* ahead = promiseAt(i + 3)) Prefetch(ahead->ownerLife.get());
    if (const Promise* ahead = promiseAt(i + 2); ahead && ahead->ownerLife)
      Prefetch(ahead->ownerLife->target);
    // An owner that an earlier step destroyed has no target any more.
    if (const Promise* ahead = promiseAt(i + 1); ahead && ahead->ownerLife.alive())
      ahead->ownerLife->target->PrepareResume();
    if (i < 0) continue;
    Promise* p = tasks_[mayBeDue_[static_cast<std::size_t>(i)]];
    // While no owner has gone since the last collection, every listed task's owner exists.
    if (p && Ready(*p, OwnersHeld())) Resume(*p);
  }
  CollectOrphans();
}

void TaskScheduler::ResumeEndOfFrame() {
  const std::size_t n = tasks_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isnan(due_[k])) continue;
    Promise* p = tasks_[k];
    if (!p || p->stopped || p->waitKind() != detail::WaitKind::EndOfFrame) continue;
    if (!p->ownerLife || !p->ownerLife->alive()) continue;
    // A wait armed during this very phase belongs to the next frame's end.
    if (p->running) continue;
    Resume(*p);
  }
  CollectOrphans();
}

void TaskScheduler::CollectOrphans() {
  if (!collect_ && lifeEndsSeen_ == detail::lifeEnds) return;
  lifeEndsSeen_ = detail::lifeEnds;
  collect_ = false;
  bool leftRunning = false;
  // By index: finishing a task may end others' owners, never adds to the list.
  for (std::size_t k = 0; k < tasks_.size(); ++k) {
    Promise* p = tasks_[k];
    if (!p || p->ownerLife.alive()) continue;
    if (p->running)
      leftRunning = true;
    else
      Finish(*p);
  }
  Sweep();
  collect_ = leftRunning;
}

void TaskScheduler::Sweep() {
  std::size_t to = 0;
  for (std::size_t k = 0; k < tasks_.size(); ++k) {
    Promise* p = tasks_[k];
    if (!p) continue;
    if (to != k) {
      tasks_[to] = p;
      due_[to] = due_[k];
      p->index = static_cast<std::uint32_t>(to);
    }
    ++to;
  }
  tasks_.resize(to);
  due_.resize(to);
}

std::size_t TaskScheduler::Count() const {
  std::size_t n = 0;
  for (const Promise* p : tasks_)
    if (p && !p->stopped) ++n;
  return n;
}

}  // namespace engine
