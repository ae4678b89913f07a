#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it receives into a journal, prefixed with its object's name.
class Recorder : public Component {
 public:
  // Shared, so that hooks run while the engine shuts down still have somewhere to write.
  explicit Recorder(std::shared_ptr<Journal> j) : journalPtr(std::move(j)), journal(*journalPtr) {}
  std::shared_ptr<Journal> journalPtr;
  Journal& journal;
  std::function<void(Recorder&)> onUpdate;
  void Note(const char* hook) { journal.push_back(name() + ":" + hook); }
  void OnEdit() override { Note("edit"); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void Start() override { Note("start"); }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override { Note("destroy"); }
};

using CoreTest = EngineFixture;

TEST_F(CoreTest, SceneLoadRunsEditThenCreateAndEnableThenStartBeforeTheFirstStep) {
  auto jp = std::make_shared<Journal>();
  Journal& j = *jp;
  Load([&](Scene& s) {
    s.CreateObject("A").AddComponent<Recorder>(jp);
    auto& b = s.CreateObject("B");
    b.AddComponent<Recorder>(jp);
    auto& off = s.CreateObject("Off");
    off.AddComponent<Recorder>(jp);
    off.SetActive(false);
  });
  EXPECT_EQ(
      j, (Journal{"A:edit", "B:edit", "Off:edit", "A:create", "A:enable", "B:create", "B:enable"}));
  j.clear();
  Step();
  EXPECT_EQ(j, (Journal{"A:start", "B:start", "A:update", "B:update"}));
  j.clear();
  Find("Off")->SetActive(true);
  EXPECT_EQ(j, (Journal{"Off:create", "Off:enable"}));
}

TEST_F(CoreTest, TemplateCopyRunsItsHooksBeforeInstantiateReturns) {
  auto jp = std::make_shared<Journal>();
  Journal& j = *jp;
  Template element{"Copy", [&](Object& root) {
                     root.AddComponent<Recorder>(jp);
                     scene().CreateObject("Child", &root).AddComponent<Recorder>(jp);
                   }};
  Object* copy = nullptr;
  Load([&](Scene& s) {
    s.CreateObject("Spawner").AddComponent<Recorder>(jp).onUpdate = [&](Recorder& r) {
      if (copy) return;
      copy = &r.scene().Instantiate(element, Vec3{2, 3, 0});
      r.journal.push_back("returned");
    };
  });
  Step();
  auto at = std::find(j.begin(), j.end(), "Spawner:update");
  EXPECT_EQ(Journal(at + 1, j.end()),
            (Journal{"Copy:edit", "Child:edit", "Copy:create", "Copy:enable", "Child:create",
                     "Child:enable", "returned"}));
  EXPECT_EQ(copy->transform().position(), (Vec3{2, 3, 0}));
  j.clear();
  Step();
  EXPECT_EQ(
      j, (Journal{"Copy:start", "Child:start", "Spawner:update", "Copy:update", "Child:update"}));
}

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
  auto jp = std::make_shared<Journal>();
  Journal& j = *jp;
  Ref<Object> parentRef, childRef;
  bool aliveAfterDestroyCall = false;
  Load([&](Scene& s) {
    auto& p = s.CreateObject("P");
    p.AddComponent<Recorder>(jp);
    auto& c = s.CreateObject("C", &p);
    c.AddComponent<Recorder>(jp);
    parentRef = p;
    childRef = c;
    s.CreateObject("Killer").AddComponent<Recorder>(jp).onUpdate = [&](Recorder&) {
      if (!parentRef) return;
      parentRef->Destroy();
      aliveAfterDestroyCall = static_cast<bool>(parentRef) && parentRef->IsDestroying();
    };
  });
  Step();
  EXPECT_TRUE(aliveAfterDestroyCall);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(Find("C"), nullptr);
  EXPECT_NE(std::find(j.begin(), j.end(), "C:destroy"), j.end());
  auto disable = std::find(j.begin(), j.end(), "P:disable");
  auto destroy = std::find(j.begin(), j.end(), "P:destroy");
  EXPECT_LT(disable, destroy);
}

// Components leave the frame pass and rejoin it from inside the pass and from outside, around
// disabling and around the pass's list closing up after a destroy: each is called, in its place,
// exactly when it is in, started and enabled.
TEST_F(CoreTest, AComponentOutOfTheFramePassRejoinsInItsPlace) {
  auto jp = std::make_shared<Journal>();
  Journal& j = *jp;
  std::vector<Recorder*> r;
  Load([&](Scene& s) {
    for (const char* name : {"A", "B", "C", "D"})
      r.push_back(&s.CreateObject(name).AddComponent<Recorder>(jp));
  });
  auto frame = [&] {
    j.clear();
    Step();
    Journal updates;
    for (auto& line : j)
      if (line.ends_with(":update")) updates.push_back(line.substr(0, line.find(':')));
    return updates;
  };
  r[1]->onUpdate = [](Recorder& me) { me.SetInFramePass(false); };
  EXPECT_EQ(frame(), (Journal{"A", "B", "C", "D"}));
  r[1]->onUpdate = nullptr;
  r[2]->onUpdate = [&](Recorder&) {  // an earlier one back in, a later one out, mid-pass
    r[1]->SetInFramePass(true);
    r[3]->SetInFramePass(false);
    r[2]->onUpdate = nullptr;
  };
  EXPECT_EQ(frame(), (Journal{"A", "C"}));
  EXPECT_FALSE(r[3]->inFramePass());
  r[1]->SetEnabled(false);
  EXPECT_EQ(frame(), (Journal{"A", "C"}));
  r[1]->SetEnabled(true);
  r[0]->onUpdate = [&](Recorder&) { r[3]->SetInFramePass(true); };  // a later one back in
  EXPECT_EQ(frame(), (Journal{"A", "B", "C", "D"}));
  r[0]->onUpdate = nullptr;
  r[2]->SetInFramePass(false);
  Find("A")->Destroy();
  EXPECT_EQ(frame(), (Journal{"A", "B", "D"}));
  // The list has closed up over A: the others' places moved with it.
  r[3]->SetInFramePass(false);
  r[2]->SetInFramePass(true);
  EXPECT_EQ(frame(), (Journal{"B", "C"}));
  r[3]->SetInFramePass(true);
  EXPECT_EQ(frame(), (Journal{"B", "C", "D"}));
}

TEST_F(CoreTest, ObjectsSharingANameKeepItWhileOthersAreRenamedOrGo) {
  // Objects of one name share one copy of it, which goes with the last of them.
  Load([](Scene& s) {
    for (int k = 0; k < 3; ++k) s.CreateObject("Twin");
  });
  auto& objects = scene().objects();
  Object* first = objects[0].get();
  Object* second = objects[1].get();
  Object* third = objects[2].get();
  second->SetName("Solo");
  third->SetName(third->name());  // renamed to the name it has
  first->Destroy();
  Step();
  EXPECT_EQ(Find("Twin"), third);
  EXPECT_EQ(second->name(), "Solo");
  third->Destroy();
  Step();
  EXPECT_EQ(Find("Twin"), nullptr);
  Object& again = scene().CreateObject(std::string("Tw") + "in");
  EXPECT_EQ(again.name(), "Twin");
  EXPECT_EQ(Find("Twin"), &again);
  second->SetName("Twin");
  EXPECT_EQ(second->name(), "Twin");
  EXPECT_EQ(&second->name(), &again.name());
}

TEST_F(CoreTest, EventsFireInOrderAndSkipAndPruneHandlersOfGoneOwners) {
  Event<int> event;
  std::vector<std::string> calls;
  Load([](Scene& s) { s.CreateObject("Widget"); });
  Object* widget = Find("Widget");
  event.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
  event.Subscribe(*widget, [&](int v) { calls.push_back("widget " + std::to_string(v)); });
  SubscriptionId late = 0;
  event.Subscribe([&](int v) {
    calls.push_back("third " + std::to_string(v));
    // Subscribed during the call: not called until the next invoke.
    if (!late) late = event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "widget 1", "third 1"}));
  widget->Destroy();
  Step();
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "third 2", "late 2"}));
  EXPECT_EQ(event.Count(), 3u);
  event.Unsubscribe(late);
  EXPECT_EQ(event.Count(), 2u);
}

TEST_F(CoreTest, AReloadAskedForByAClickBetweenFramesWaitsForTheFrameEnd) {
  // Pressed outside a frame, the button's handler asks for a reload: the button, its event and
  // the handler list the click walks belong to the scene that reload frees.
  int builds = 0, later = 0;
  Load([&](Scene& s) {
    ++builds;
    auto& button = s.CreateObject("Restart").AddComponent<Button>();
    button.onClick.Subscribe(button, [this] { engine.ReloadScene(); });
    button.onClick.Subscribe(button, [&later] { ++later; });
  });
  Press("Restart");
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(later, 1);  // the click went on to its last handler on the live scene
  Step();
  EXPECT_EQ(builds, 2);
  ASSERT_NE(Find("Restart"), nullptr);

  // An event its own handler destroys stops there and frees its list once the call unwinds.
  auto owned = std::make_unique<Event<>>();
  int after = 0;
  owned->Subscribe([&owned] { owned.reset(); });
  owned->Subscribe([&after] { ++after; });
  owned->Invoke();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(after, 0);
}

// A component that runs one task and records its progress.
class Runner : public Component {
 public:
  std::vector<std::string> steps;
  TaskHandle handle;
  std::shared_ptr<int> frameAlive;  // released when the coroutine frame goes
  Task Waits(detail::WaitBase wait, std::shared_ptr<int> guard) {
    steps.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await wait;
    steps.push_back("end@" + std::to_string(Time::frameCount()));
    (void)guard;
  }
  Task StopsItself() {
    co_await NextFrame();
    steps.push_back("step");
    StopTask(handle);
    steps.push_back("after stop");
    co_await NextFrame();
    steps.push_back("resumed");
  }
};

class TaskTest : public EngineFixture {
 protected:
  Runner* runner = nullptr;
  void SetUp() override {
    Load([&](Scene& s) { runner = &s.CreateObject("Runner").AddComponent<Runner>(); });
  }
};

TEST_F(TaskTest, EachWaitResumesWhenItShould) {
  struct Case {
    const char* name;
    std::function<detail::WaitBase()> wait;
    int framesBefore;  // frames stepped before starting the task
    std::string endsAt;
  };
  // Frames are 1/60 s: 0.5 s of scaled time have passed after frame 30.
  std::vector<Case> cases = {
      {"next frame", [] { return NextFrame(); }, 1, "end@2"},
      {"scaled seconds", [] { return WaitSeconds(0.5f); }, 0, "end@30"},
      {"real seconds", [] { return WaitRealSeconds(0.25f); }, 0, "end@15"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    runner->steps.clear();
    Step(c.framesBefore);
    std::uint64_t base = engine.time().frameCount;
    runner->StartTask(runner->Waits(c.wait(), nullptr));
    Step(40);
    ASSERT_EQ(runner->steps.size(), 2u);
    int endFrame = std::stoi(runner->steps[1].substr(4)) - static_cast<int>(base);
    EXPECT_EQ("end@" + std::to_string(endFrame + (c.framesBefore == 1 ? 1 : 0)), c.endsAt);
  }
}

// A period repeated with WaitSeconds grows to whole frames (0.31 s: every 19 frames); kept as
// the task's own schedule (WaitPeriod) it stays 0.31 s, each resume the first frame at or past
// start + k x 0.31 s. A frame longer than the period (a time scale of 60: 1 s a frame) leaves
// nothing owed: the period counts from that frame, as it does after a wait of another kind.
TEST_F(TaskTest, PeriodsKeepToTheScheduleAndOweNothingAfterALongFrame) {
  struct Beats : Component {
    std::vector<std::uint64_t> frames;
    bool kept = true;
    bool pauseOnce = false;  // one wait of another kind after the tenth beat
    Task Run() {
      while (true) {
        if (kept)
          co_await WaitPeriod{0.31f};
        else
          co_await WaitSeconds(0.31f);
        frames.push_back(Time::frameCount());
        if (pauseOnce && frames.size() == 10) co_await NextFrame();
      }
    }
  };
  auto& own = scene().CreateObject("Own").AddComponent<Beats>();
  auto& plain = scene().CreateObject("Plain").AddComponent<Beats>();
  auto& paused = scene().CreateObject("Paused").AddComponent<Beats>();
  plain.kept = false;
  paused.pauseOnce = true;
  const std::uint64_t start = engine.time().frameCount;
  for (Beats* b : {&own, &plain, &paused}) b->StartTask(b->Run());
  Step(600);
  const double frame = 1.0f / 60.0f, period = 0.31f;
  // The first frame at or past `seconds` of scaled time after `from` frames of it.
  auto firstFrameAt = [&](std::uint64_t from, double seconds) {
    std::uint64_t f = from + 1;
    while (static_cast<double>(f) * frame < static_cast<double>(from) * frame + seconds) ++f;
    return f;
  };
  ASSERT_GE(own.frames.size(), 30u);
  for (std::size_t k = 0; k < 30; ++k) {
    EXPECT_EQ(own.frames[k] - start, firstFrameAt(0, static_cast<double>(k + 1) * period)) << k;
    EXPECT_EQ(plain.frames[k] - start, 19 * (k + 1)) << k;
  }
  // After the next-frame wait, the period runs from the frame that wait ended in.
  ASSERT_GE(paused.frames.size(), 11u);
  EXPECT_EQ(paused.frames[10], firstFrameAt(paused.frames[9] + 1 - start, period) + start);

  Time::SetTimeScale(60);
  Step(3);
  Time::SetTimeScale(1);
  const std::size_t before = own.frames.size();
  Step(18);
  EXPECT_EQ(own.frames.size(), before);
  Step(2);
  EXPECT_EQ(own.frames.size(), before + 1);
}

TEST_F(TaskTest, EndOfFrameResumesInTheSameFrameAfterTheStep) {
  std::vector<std::string> order;
  struct Probe : Component {
    std::vector<std::string>* order;
    Task T() {
      order->push_back("started");
      co_await EndOfFrame();
      order->push_back("end of frame " + std::to_string(Time::frameCount()));
    }
    void Update() override {
      order->push_back("update " + std::to_string(Time::frameCount()));
      if (Time::frameCount() == 1) StartTask(T());
    }
  };
  auto& p = scene().CreateObject("Probe").AddComponent<Probe>();
  p.order = &order;
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"update 1", "started", "end of frame 1", "update 2"}));
}

TEST_F(TaskTest, TimeScaleZeroHoldsScaledWaitsWhileRealWaitsRunOn) {
  auto scaled = runner->StartTask(runner->Waits(WaitSeconds(0.1f), nullptr));
  Runner& other = scene().CreateObject("Other").AddComponent<Runner>();
  auto real = other.StartTask(other.Waits(WaitRealSeconds(0.1f), nullptr));
  Time::SetTimeScale(0);
  Step(30);
  EXPECT_TRUE(scaled.IsRunning());
  EXPECT_FALSE(real.IsRunning());
  Time::SetTimeScale(1);
  Step(10);
  EXPECT_FALSE(scaled.IsRunning());
}

TEST_F(TaskTest, WaitingForAnotherTaskResumesAfterItEnds) {
  auto first = runner->StartTask(runner->Waits(WaitSeconds(0.2f), nullptr));
  Runner& waiter = scene().CreateObject("Waiter").AddComponent<Runner>();
  waiter.StartTask(waiter.Waits(WaitTask(first), nullptr));
  Step(5);
  EXPECT_EQ(waiter.steps.size(), 1u);
  StepUntil([&] { return !first.IsRunning(); }, 60);
  Step(1);
  EXPECT_EQ(waiter.steps.size(), 2u);
}

TEST_F(TaskTest, TaskStoppedFromInsideItselfFinishesItsStepAndNeverResumes) {
  runner->handle = runner->StartTask(runner->StopsItself());
  Step(5);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"step", "after stop"}));
  EXPECT_FALSE(runner->handle.IsRunning());
  EXPECT_EQ(engine.tasks().Count(), 0u);
}

TEST_F(TaskTest, TaskEndsWithItsObjectAndItsFrameIsReleased) {
  auto guard = std::make_shared<int>(0);
  std::weak_ptr<int> watch = guard;
  auto h = runner->StartTask(runner->Waits(WaitSeconds(10), std::move(guard)));
  Step(2);
  EXPECT_FALSE(watch.expired());
  runner->object().Destroy();
  Step(1);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(watch.expired());
}

TEST_F(TaskTest, ATaskStoppedByAnotherInTheFramePhaseIsSkippedAndItsBlocksComeBack) {
  // A task lives in its coroutine frame; the scheduler's list keeps a hole where one ended until
  // it closes up, and handles keep a life block of the task's own. Here the first task stops a
  // later one in the middle of the frame phase, a third waits for that one's end.
  const std::size_t lives = detail::LifeCountsHeld(), blocks = detail::PoolBlocksInUse();
  {
    struct Stopper : Component {
      TaskHandle victim;
      std::uint64_t stoppedAt = 0;
      Task T() {
        co_await NextFrame();
        StopTask(victim);
        stoppedAt = Time::frameCount();
      }
    };
    auto& stopper = scene().CreateObject("Stopper").AddComponent<Stopper>();
    auto& waiter = scene().CreateObject("Waiter").AddComponent<Runner>();
    auto& victim = scene().CreateObject("Victim").AddComponent<Runner>();
    TaskHandle s = stopper.StartTask(stopper.T());
    stopper.victim = victim.StartTask(victim.Waits(WaitSeconds(10), nullptr));
    TaskHandle w = waiter.StartTask(waiter.Waits(WaitTask(stopper.victim), nullptr));
    ASSERT_TRUE(stopper.victim.IsRunning());
    Step(3);
    EXPECT_FALSE(stopper.victim.IsRunning());
    EXPECT_TRUE(stopper.victim);  // still names the task it named
    EXPECT_EQ(victim.steps, (Journal{"begin@" + std::to_string(stopper.stoppedAt - 1)}));
    EXPECT_EQ(waiter.steps.size(), 2u);
    EXPECT_EQ(waiter.steps[1], "end@" + std::to_string(stopper.stoppedAt));
    EXPECT_FALSE(s.IsRunning());
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(engine.tasks().Count(), 0u);
    // A wait on a task that has already ended goes on at once.
    waiter.StartTask(waiter.Waits(WaitTask(stopper.victim), nullptr));
    EXPECT_EQ(waiter.steps.size(), 4u);
    for (const char* name : {"Stopper", "Waiter", "Victim"}) Find(name)->Destroy();
    Step(1);
  }
  EXPECT_EQ(detail::LifeCountsHeld(), lives);
  EXPECT_EQ(detail::PoolBlocksInUse(), blocks);
}

TEST_F(TaskTest, AComponentStopsAllItsTasksBeforeItsDestroyHookWhateverItsListDropped) {
  // A component's list of tasks drops ended ones once it is long; those still running must stay
  // on it, so that they stop with their owner before its destroy hook.
  const std::size_t lives = detail::LifeCountsHeld(), blocks = detail::PoolBlocksInUse();
  std::size_t runningAtDestroy = 99;
  {
    struct Many : Runner {
      std::vector<TaskHandle> started;
      std::size_t* runningAtDestroy = nullptr;
      void StartSome(int n) {
        for (int k = 0; k < n; ++k)
          started.push_back(StartTask(Waits(
              k % 2 ? detail::WaitBase(NextFrame()) : detail::WaitBase(WaitSeconds(10)), nullptr)));
      }
      void OnDestroy() override {
        *runningAtDestroy = 0;
        for (auto& h : started) *runningAtDestroy += h.IsRunning() ? 1 : 0;
      }
    };
    auto& many = scene().CreateObject("Many").AddComponent<Many>();
    many.runningAtDestroy = &runningAtDestroy;
    many.StartSome(40);
    Step(2);  // the quick half ends
    many.StartSome(11);
    Step(2);
    many.StartSome(3);
    EXPECT_EQ(engine.tasks().Count(), 20u + 6u + 3u);  // the last quick one has not run yet
    many.object().Destroy();
    Step(1);
  }
  EXPECT_EQ(runningAtDestroy, 0u);
  EXPECT_EQ(engine.tasks().Count(), 0u);
  EXPECT_EQ(detail::LifeCountsHeld(), lives);
  EXPECT_EQ(detail::PoolBlocksInUse(), blocks);
}

TEST_F(TaskTest, ATaskWhoseOwnerGoesDuringTheStepIsNotResumedThatFrame) {
  // The frame phase skips asking each task's owner while none has gone since the last sweep:
  // an owner that goes in the frame step itself must still hold its task back.
  struct Owner : Trackable {};
  auto owner = std::make_unique<Owner>();
  struct Dropper : Component {
    std::unique_ptr<Owner>* owner = nullptr;
    void Update() override { owner->reset(); }
  };
  Step(1);  // a sweep with nothing to collect
  engine.tasks().Start(owner->life(), runner->Waits(NextFrame(), nullptr));
  ASSERT_EQ(runner->steps.size(), 1u);
  scene().CreateObject("Dropper").AddComponent<Dropper>().owner = &owner;
  Step(1);  // the wait is due in this frame's phase, the owner goes in the step before it
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(runner->steps.size(), 1u);
  EXPECT_EQ(engine.tasks().Count(), 0u);
}

// The frame phase asks the owners of the tasks due next to fetch what their steps will read, each
// before its step; an owner that an earlier step of the phase destroyed is not asked.
Task LoggedStep(std::vector<std::string>* log, std::string name, std::function<void()> then) {
  co_await NextFrame();
  log->push_back("step " + name);
  then();
}

TEST_F(TaskTest, OwnersArePreparedBeforeTheirStepsAndNotOnceGone) {
  std::vector<std::string> log;
  struct Owner : Trackable {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void PrepareResume() const override { log->push_back("prepare " + name); }
  };
  std::unique_ptr<Owner> owners[3];
  const char* names[] = {"first", "second", "third"};
  for (int k = 0; k < 3; ++k) {
    owners[k] = std::make_unique<Owner>();
    owners[k]->log = &log;
    owners[k]->name = names[k];
  }
  auto none = [] {};
  engine.tasks().Start(owners[0]->life(),
                       LoggedStep(&log, "first", [&owners] { owners[2].reset(); }));
  engine.tasks().Start(owners[1]->life(), LoggedStep(&log, "second", none));
  engine.tasks().Start(owners[2]->life(), LoggedStep(&log, "third", none));
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"prepare first", "prepare second", "step first",
                                           "step second"}));
}

TEST_F(CoreTest, ReloadKeepsSharedDataAndSurvivorsAndRebuildsTheRest) {
  int builds = 0;
  Ref<Object> survivorRef, ordinaryRef;
  Load([&](Scene& s) {
    ++builds;
    engine.Shared<std::vector<int>>([] { return std::make_shared<std::vector<int>>(); })
        .push_back(builds);
    ordinaryRef = s.CreateObject("Ordinary");
    if (!survivorRef) {
      survivorRef = s.CreateObject("Survivor");
      survivorRef->DontDestroyOnLoad();
    }
  });
  Ref<Object> firstOrdinary = ordinaryRef;
  bool aliveAfterRequest = false;
  auto jp = std::make_shared<Journal>();
  ordinaryRef->AddComponent<Recorder>(jp).onUpdate = [&](Recorder&) {
    engine.ReloadScene();
    aliveAfterRequest = static_cast<bool>(firstOrdinary);  // the reload waits for the frame's end
  };
  Time::SetTimeScale(0.5f);
  Step();
  EXPECT_TRUE(aliveAfterRequest);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(firstOrdinary);
  EXPECT_TRUE(ordinaryRef);
  EXPECT_TRUE(survivorRef);
  EXPECT_EQ(*engine.FindShared<std::vector<int>>(), (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(TaskTest, WaitsKeepTheirTimesWhileTasksAroundThemEndAndStart) {
  // The frame phase reads each task's due time by its place in the list: the places move when
  // ended tasks leave it and when new ones join it during a step.
  Runner& quick = scene().CreateObject("Quick").AddComponent<Runner>();
  Runner& late = scene().CreateObject("Late").AddComponent<Runner>();
  Runner& spawner = scene().CreateObject("Spawner").AddComponent<Runner>();
  quick.StartTask(quick.Waits(NextFrame(), nullptr));
  runner->StartTask(runner->Waits(WaitSeconds(0.1f), nullptr));
  late.StartTask(late.Waits(WaitSeconds(0.5f), nullptr));
  const std::uint64_t base = engine.time().frameCount;
  struct Spawn : Component {
    Runner* into = nullptr;
    std::uint64_t at = 0;
    void Update() override {
      if (Time::frameCount() == at) into->StartTask(into->Waits(WaitSeconds(0.25f), nullptr));
    }
  };
  auto& spawn = scene().CreateObject("Spawns").AddComponent<Spawn>();
  spawn.into = &spawner;
  spawn.at = base + 10;
  Step(45);
  auto endedAt = [&](const Runner& r) {
    return r.steps.size() == 2 ? std::stoi(r.steps[1].substr(4)) - static_cast<int>(base) : -1;
  };
  EXPECT_EQ(endedAt(quick), 1);
  EXPECT_EQ(endedAt(*runner), 6);
  EXPECT_EQ(endedAt(late), 30);
  EXPECT_EQ(endedAt(spawner), 25);
  EXPECT_EQ(engine.tasks().Count(), 0u);
}

// A plain tracked thing, outside any scene.
struct Thing : Trackable {
  int value = 0;
};

TEST(RefTest, ARefToAGoneThingStaysFalseAndNeverNamesWhatComesAfter) {
  // Life blocks and objects come from pools that reuse freed room first: what follows a gone
  // thing often sits at its address and takes its block's slot.
  const std::size_t blocks = detail::LifeCountsHeld();
  {
    auto first = std::make_unique<Thing>();
    Thing* firstAddress = first.get();
    Ref<Thing> ref = first.get();
    Ref<Thing> copy = ref;
    Ref<Thing> moved = std::move(copy);
    LifeToken token = first->life();
    first.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(moved);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(token.alive());
    EXPECT_TRUE(ref == moved);  // a gone thing equals itself
    for (int k = 0; k < 8; ++k) {
      auto next = std::make_unique<Thing>();
      Ref<Thing> nextRef = next.get();
      EXPECT_FALSE(ref);
      EXPECT_FALSE(ref == nextRef);
      EXPECT_FALSE(ref == next.get()) << "same address: " << (next.get() == firstAddress);
    }
  }
  EXPECT_EQ(detail::LifeCountsHeld(), blocks);
}

// Task frames come from the block pool and need the heap's 16-byte alignment: whatever sizes
// were taken before, a block of a multiple of 16 bytes is aligned to 16, and freed blocks of
// every size are handed out again.
TEST(BlockPoolTest, BlocksOfSixteensAreAlignedWhateverCameBefore) {
  std::size_t before = detail::PoolBlocksInUse();
  std::vector<std::pair<void*, std::size_t>> taken;
  for (int round = 0; round < 3; ++round)
    for (std::size_t size : {8, 96, 24, 16, 40, 128, 8, 48, 56, 112}) {
      void* block = detail::PoolAllocate(size);
      if (size % 16 == 0) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size << " round " << round;
      }
      taken.emplace_back(block, size);
      if (round == 1) {  // give back every other block: the next round reuses them
        detail::PoolFree(taken.back().first, size);
        taken.pop_back();
      }
    }
  for (auto [block, size] : taken) detail::PoolFree(block, size);
  EXPECT_EQ(detail::PoolBlocksInUse(), before);
}

TEST(RefTest, CountsBalanceOverCopiesMovesAndAssignments) {
  const std::size_t blocks = detail::LifeCountsHeld();
  {
    Thing a, b;
    Ref<Thing> ra = &a, rb = &b, empty;
    Ref<Thing>& self = ra;
    ra = self;  // onto itself
    EXPECT_EQ(ra.get(), &a);
    rb = ra;  // b loses its last reference, a gains one
    EXPECT_EQ(rb.get(), &a);
    Ref<Thing> taken = std::move(rb);
    EXPECT_FALSE(rb);
    taken = std::move(taken);  // onto itself
    EXPECT_EQ(taken.get(), &a);
    empty = nullptr;
    std::vector<Ref<Thing>> many(100, ra);
    many.erase(many.begin(), many.begin() + 50);
    many.resize(200);
    LifeToken t1 = b.life(), t2 = t1;
    t1 = std::move(t2);
    t2 = t1;
    t2.reset();
    EXPECT_TRUE(t1.alive());
    // a: itself, ra, taken and the 50 copies left in many; b: itself and t1.
    EXPECT_EQ(detail::LifeCountsHeld(), blocks + 55);
  }
  EXPECT_EQ(detail::LifeCountsHeld(), blocks);
}

TEST_F(CoreTest, RefsToATransformAndToABaseFollowTheirObject) {
  Ref<Transform> place;
  Ref<Component> base;
  Ref<Object> object;
  Load([&](Scene& s) {
    Object& o = s.CreateObject("O");
    place = o.transform();
    base = Ref<Recorder>(&o.AddComponent<Recorder>(std::make_shared<Journal>()));
    object = o;
  });
  ASSERT_TRUE(place);
  EXPECT_EQ(&place->object(), object.get());
  EXPECT_EQ(&base->object(), object.get());
  EXPECT_TRUE(base.As<Recorder>());
  object->Destroy();
  Step();
  EXPECT_FALSE(place);
  EXPECT_FALSE(base);
  EXPECT_EQ(place.get(), nullptr);
}

// An object's life slot starts a line and its components' slots follow while it has room; the
// rest go elsewhere. The line is one count for all its slots: it must stay while any of them is
// referred to, and a gone part must test false beside parts that still exist. (The sanitizer
// build gives each line back to the heap, so a line freed too early is a use after free.)
TEST_F(CoreTest, AnObjectsPartsShareItsLifeLineAndOutliveItOnlyWhileReferredTo) {
  const std::size_t counts = detail::LifeCountsHeld();
  std::vector<Ref<Recorder>> parts;
  Ref<Object> object, other;
  Ref<Recorder> otherPart;
  TaskHandle task;
  Load([&](Scene& s) {
    Object& o = s.CreateObject("O");
    for (int k = 0; k < 9; ++k)
      parts.emplace_back(&o.AddComponent<Recorder>(std::make_shared<Journal>()));
    object = o;
    task = parts[0]->StartTask([]() -> Task { co_await WaitSeconds(1000); }());
    Object& p = s.CreateObject("P");
    otherPart = &p.AddComponent<Recorder>(std::make_shared<Journal>());
    other = p;
  });
  const detail::LifeLine* line = detail::LineOf(object->lifeIfAny());
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(detail::LineOf(parts[k]->lifeIfAny()) == line, k < 6) << "part " << k;
  EXPECT_NE(detail::LineOf(otherPart->lifeIfAny()), line);
  ASSERT_TRUE(task.IsRunning());

  object->Destroy();
  Step();
  EXPECT_FALSE(object);
  EXPECT_FALSE(task.IsRunning());
  for (const auto& part : parts) EXPECT_FALSE(part);
  EXPECT_TRUE(other);
  EXPECT_TRUE(otherPart);
  Ref<Recorder> last = parts[5];  // holds the line alone once the others let go
  parts.clear();
  object.reset();
  task = {};
  EXPECT_FALSE(last);
  EXPECT_EQ(last, last);
  EXPECT_FALSE(last == otherPart);
  last.reset();
  other->Destroy();
  Step();
  otherPart.reset();
  other.reset();
  EXPECT_EQ(detail::LifeCountsHeld(), counts);
}

TEST(Transform, UpAxisTranslateAndParentChain) {
  Engine e;
  Object& parent = e.scene().CreateObject("P");
  Object& child = e.scene().CreateObject("C", &parent);
  parent.transform().SetLocalPosition({1, 1, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  child.transform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(child.transform().position(), (Vec3{3, 1, 0}));
  child.transform().SetUp({1, 0, 0});  // facing right: turned -90 degrees
  EXPECT_NEAR(child.transform().rotation(), -90, 1e-4);
  child.transform().Translate({0, 1, 0});  // one unit along its own up: world +x, times no scale
  EXPECT_NEAR(child.transform().position().x, 4, 1e-4);
  EXPECT_NEAR(child.transform().position().y, 1, 1e-4);
}

}  // namespace
