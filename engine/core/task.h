#pragma once
// Resumable tasks on C++20 coroutines. A task is owned by a component, runs its first step when
// started and then waits with co_await on the next frame, the end of the frame, scaled or real
// seconds, or another task's end. It ends with its owner; stopping it from inside itself is safe
// (the current step finishes, the task never resumes).
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/ref.h"

namespace engine {

class TaskScheduler;

namespace detail {
enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  EndOfFrame,
  ScaledSeconds,
  RealSeconds,
  OtherTask
};

struct TaskState {
  std::coroutine_handle<> handle;
  TaskScheduler* scheduler = nullptr;
  LifeToken ownerLife;
  double until = 0;
  std::uint64_t waitFrame = 0;
  std::shared_ptr<TaskState> other;
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool stopped = false;
  bool done = false;
};
}  // namespace detail

class Task {
 public:
  struct promise_type {
    // With its counts in one pooled block: every element runs a task.
    std::shared_ptr<detail::TaskState> state =
        std::allocate_shared<detail::TaskState>(detail::PoolAllocator<detail::TaskState>{});
    Task get_return_object() {
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Task(state);
    }
    // Frames from the pool too, rounded to 16 bytes so they keep the heap's alignment.
    static void* operator new(std::size_t size) {
      return detail::PoolAllocate((size + 15) & ~std::size_t{15});
    }
    static void operator delete(void* frame, std::size_t size) {
      detail::PoolFree(frame, (size + 15) & ~std::size_t{15});
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };

  Task(Task&& o) noexcept : state_(std::move(o.state_)) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  ~Task();  // a task that was never started is discarded

 private:
  friend class TaskScheduler;
  explicit Task(std::shared_ptr<detail::TaskState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState> state_;
};

// Names a started task. Copyable; safe to use after the task ended.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool IsRunning() const { return state_ && !state_->done && !state_->stopped; }
  explicit operator bool() const { return state_ != nullptr; }

 private:
  friend class TaskScheduler;
  friend struct WaitTask;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState> state_;
};

namespace detail {
// Shared part of every wait: records what the task waits for in its state.
struct WaitBase {
  WaitKind kind;
  double seconds = 0;
  std::shared_ptr<TaskState> other;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitBase {
  NextFrame() : WaitBase{detail::WaitKind::NextFrame, 0, nullptr} {}
};
struct EndOfFrame : detail::WaitBase {
  EndOfFrame() : WaitBase{detail::WaitKind::EndOfFrame, 0, nullptr} {}
};
// Seconds of scaled time: held while the time scale is 0.
struct WaitSeconds : detail::WaitBase {
  explicit WaitSeconds(float s) : WaitBase{detail::WaitKind::ScaledSeconds, s, nullptr} {}
};
// Seconds of real time: runs on whatever the time scale.
struct WaitRealSeconds : detail::WaitBase {
  explicit WaitRealSeconds(float s) : WaitBase{detail::WaitKind::RealSeconds, s, nullptr} {}
};
struct WaitTask : detail::WaitBase {
  explicit WaitTask(const TaskHandle& h) : WaitBase{detail::WaitKind::OtherTask, 0, h.state_} {}
};

// Runs every task of one engine. The engine calls the two Resume phases once per frame.
class TaskScheduler {
 public:
  struct Clock {
    std::uint64_t frame = 0;
    double scaledTime = 0;
    double realTime = 0;
  };

  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts a task owned by something with a life token; its first step runs at once.
  TaskHandle Start(const LifeToken& owner, Task task);
  void Stop(const TaskHandle& handle);

  // Phase of the frame after the per-frame step: next-frame, seconds and task-end waits.
  void ResumeFrameWaits();
  // Phase at the end of the frame: end-of-frame waits.
  void ResumeEndOfFrame();
  // Destroys the frames of tasks whose owner has gone.
  void CollectOrphans();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  std::size_t Count() const;

 private:
  void Resume(const std::shared_ptr<detail::TaskState>& s);
  void Finish(detail::TaskState& s);
  bool Ready(const detail::TaskState& s) const;
  void Sweep();

  // What the task at an index last armed, read without touching its state (a crowd has a task
  // an element, and most of them wait out seconds): the scaled time from which it may be due in
  // the frame phase, -infinity when it must be asked (next frame, real seconds, another task),
  // +infinity when it waits for nothing of that phase, NaN for an end-of-frame wait.
  static double DueKey(const detail::TaskState& s);
  void Resumed(std::size_t index, const std::shared_ptr<detail::TaskState>& s);

  Clock clock_;
  std::vector<std::shared_ptr<detail::TaskState>> tasks_;
  std::vector<double> due_;  // by index of tasks_
  // Whether the next collection has work: a task ended, or one whose owner has gone was left
  // running; besides that, only an owner's end (detail::lifeEnds) can make an orphan.
  bool collect_ = false;
  std::uint64_t lifeEndsSeen_ = 0;
};

}  // namespace engine
