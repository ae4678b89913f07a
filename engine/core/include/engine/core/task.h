#pragma once
// Resumable tasks on C++20 coroutines. A task is owned by a component, runs its first step when
// started and then waits with co_await on the next frame, the end of the frame, scaled or real
// seconds, or another task's end. It ends with its owner; stopping it from inside itself is safe
// (the current step finishes, the task never resumes).
#include <coroutine>
#include <cstdint>
#include <limits>
#include <utility>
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
}  // namespace detail

class Task {
 public:
  // What the scheduler keeps of a task lives in its coroutine frame, one block with the task's
  // locals (every element runs a task). Handles name the task by a life slot of its own, which
  // outlives the frame and tells that the task has ended.
  struct promise_type {
    // Packed to 32 bytes: the frame of a task that holds little more than its wait (an
    // element's search) is then 80 bytes.
    LifeToken ownerLife;
    detail::Life* life = nullptr;  // made at the start; dead once the frame has gone
    union {
      double until = 0;     // seconds waits: the moment, on the clock the wait counts
      detail::Life* other;  // a task wait: the task waited for (a counted hold)
    };
    // The low bits of the frame in which the wait was armed: a wait is due only in a later
    // frame, and a wait armed 2^32 frames (two years at 60 a second) back counts as armed in
    // this one for that frame only.
    std::uint32_t waitFrame = 0;
    std::uint32_t index : 26 = 0;  // place in the scheduler's list
    std::uint32_t wait : 3 = 0;    // a detail::WaitKind
    std::uint32_t running : 1 = 0;
    std::uint32_t stopped : 1 = 0;
    // The last wait was a period (WaitPeriod), due at `until`: the next one is kept to its
    // schedule.
    std::uint32_t periodic : 1 = 0;
    static constexpr std::uint32_t kMaxTasks = std::uint32_t{1} << 26;

    detail::WaitKind waitKind() const { return static_cast<detail::WaitKind>(wait); }
    // Arms the wait of the step that runs (the last wait was cleared when it resumed).
    void Arm(detail::WaitKind kind, std::uint64_t frame) {
      wait = static_cast<std::uint32_t>(kind);
      waitFrame = static_cast<std::uint32_t>(frame);
      periodic = 0;
    }
    // Cleared when the task resumes: a task wait lets its hold go.
    void Disarm() {
      if (waitKind() == detail::WaitKind::OtherTask) {
        detail::Release(other);
        until = 0;
      }
      wait = static_cast<std::uint32_t>(detail::WaitKind::None);
    }
    bool ArmedBefore(std::uint64_t frame) const {
      return waitFrame != static_cast<std::uint32_t>(frame);
    }

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    ~promise_type();
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Frames from the pool, rounded to 16 bytes so they keep the heap's alignment.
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
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  ~Task();  // a task that was never started is discarded

 private:
  friend class TaskScheduler;
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
// The task a life slot names while its frame exists (null once it has ended).
inline Task::promise_type* TaskOf(const Life* life) {
  return life && life->alive() ? reinterpret_cast<Task::promise_type*>(life->target) : nullptr;
}
// Whether the task a life slot names has ended or been stopped.
inline bool TaskOver(const Life* life) {
  Task::promise_type* p = TaskOf(life);
  return !p || p->stopped;
}
}  // namespace detail

// Names a started task. Copyable; safe to use after the task ended.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool IsRunning() const { return life_ && !detail::TaskOver(life_.get()); }
  explicit operator bool() const { return static_cast<bool>(life_); }

 private:
  friend class TaskScheduler;
  friend struct WaitTask;
  explicit TaskHandle(detail::Life* life) : life_(life) {}
  LifeToken life_;
};

namespace detail {
// Shared part of every wait: records what the task waits for in its state.
struct WaitBase {
  WaitKind kind;
  float seconds = 0;
  LifeToken other;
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
  explicit WaitTask(const TaskHandle& h) : WaitBase{detail::WaitKind::OtherTask, 0, h.life_} {}
};
// Seconds of scaled time kept to the task's schedule, for a task that waits out a period again and
// again with nothing else in between: the wait ends `seconds` after the last one ended (the first,
// and one after any other wait: after now), not after the frame in which the task resumed. So the
// part of a frame by which a wait overruns is not added to every period, and tasks of different
// periods keep drifting apart instead of falling into step on the frames that many periods
// divide. A wait that would end by now (a frame longer than the period) counts from now. The
// schedule is the task's own state: the wait costs its frame only the seconds.
struct WaitPeriod {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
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
  // The scheduler whose task is running a step (a wait arms itself on its clock).
  static const TaskScheduler& Resuming() { return *resuming_; }
  std::size_t Count() const;

 private:
  using Promise = Task::promise_type;
  void Resume(Promise& p);
  void Finish(Promise& p);
  bool Ready(const Promise& p, bool ownersHeld) const;
  // Whether every listed task's owner still exists (none has gone since the last collection,
  // which ended the tasks of those that had, and none was started for a gone owner).
  bool OwnersHeld() const;
  void Sweep();

  // What the task at an index last armed, read without touching its frame (a crowd has a task
  // an element, and most of them wait out seconds): the scaled time from which it may be due in
  // the frame phase, -infinity when it must be asked (next frame, real seconds, another task),
  // +infinity when it waits for nothing of that phase (or has ended), NaN for an end-of-frame
  // wait.
  static double DueKey(const Promise& p);

  static inline TaskScheduler* resuming_ = nullptr;
  Clock clock_;
  // The tasks started and not yet swept, in start order; an ended one leaves a null until the
  // sweep closes the list up. Each frame knows its place.
  std::vector<Promise*> tasks_;
  std::vector<double> due_;              // by index of tasks_
  std::vector<std::uint32_t> mayBeDue_;  // scratch of the frame phase
  // Whether the next collection has work: a task ended, or one whose owner has gone was left
  // running; besides that, only an owner's end (detail::lifeEnds) can make an orphan.
  bool collect_ = false;
  std::uint64_t lifeEndsSeen_ = 0;
};

}  // namespace engine
