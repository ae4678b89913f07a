#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/easing.h"

namespace engine {
namespace {

struct CurveCase {
  Ease ease;
  float half;  // value at t = 0.5
};

TEST(TweenEasing, CurvesStartAtZeroEndAtOneAndPassKnownMidpoints) {
  const CurveCase cases[] = {
      {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
      {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
      {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
      {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
      {Ease::InOutBounce, 0.5f},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kEaseCount));
  for (const auto& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
  }
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);  // the back curve pulls back before it goes
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_EQ(Evaluate(Ease::OutQuad, -3), 0);  // clamped, not extrapolated
  EXPECT_EQ(Evaluate(Ease::OutQuad, 7), 1);
  EXPECT_FALSE(EaseFromName("OutQuadratic").has_value());
}

// A target value with a liveness flag, the way scene objects are seen by the tween module.
struct Target {
  float value = 0;
  Vec3 scale{};
  int sets = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TweenHandle TweenOf(Tweens& tweens, Target& t, float end, float duration) {
  return tweens
      .To([&t] { return t.value; },
          [&t](float v) {
            t.value = v;
            ++t.sets;
          },
          end, duration)
      .SetAlive([alive = std::weak_ptr<bool>(t.alive)] {
        auto a = alive.lock();
        return a && *a;
      })
      .SetEase(Ease::Linear);
}

TEST(Tween, StartsFromTheValueFoundWhenItsDelayEnds) {
  Tweens tweens;
  Target t;
  bool done = false;
  auto h = TweenOf(tweens, t, 10, 1).SetDelay(0.5f).OnComplete([&] { done = true; });
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(t.sets, 0);
  t.value = 6;                // moved by someone else while the tween waits
  tweens.Update(0.5f, 0.5f);  // 0.25 s into the tween
  EXPECT_FLOAT_EQ(t.value, 7);
  EXPECT_TRUE(h.IsActive());
  tweens.Update(5, 5);
  EXPECT_EQ(t.value, 10);
  EXPECT_TRUE(done);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(Tween, DefaultCurveIsOutQuadAndVectorsTweenPerComponent) {
  Tweens tweens;
  Target t;
  tweens.To([&] { return t.scale; }, [&](Vec3 s) { t.scale = s; }, {2, 4, 8}, 1);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(t.scale.x, 1.5f);
  EXPECT_FLOAT_EQ(t.scale.y, 3);
  EXPECT_FLOAT_EQ(t.scale.z, 6);
}

struct LoopCase {
  LoopType type;
  int loops;
  float at0_5, at1_5, atEnd;
};

TEST(Tween, LoopTypes) {
  const LoopCase cases[] = {
      {LoopType::Restart, 2, 0.5f, 0.5f, 1},
      {LoopType::Yoyo, 2, 0.5f, 0.5f, 0},
      {LoopType::Yoyo, 3, 0.5f, 0.5f, 1},
      {LoopType::Incremental, 2, 0.5f, 1.5f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    Tweens tweens;
    float v = -1;
    int completions = 0;
    tweens.FromTo([&](float x) { v = x; }, 0.0f, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completions; });
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v, c.at0_5);
    tweens.Update(1, 1);
    EXPECT_FLOAT_EQ(v, c.at1_5);
    EXPECT_EQ(completions, 0);
    tweens.Update(10, 10);  // a long frame finishes every remaining loop at once
    EXPECT_FLOAT_EQ(v, c.atEnd);
    EXPECT_EQ(completions, 1);
  }
}

TEST(Tween, EndlessYoyoPlaysBackwardsOnOddLoopsAndNeverCompletes) {
  Tweens tweens;
  float v = 0;
  bool done = false;
  auto h = tweens.FromTo([&](float x) { v = x; }, 0.0f, 1.0f, 1)
               .SetEase(Ease::InQuad)
               .SetLoops(-1, LoopType::Yoyo)
               .OnComplete([&] { done = true; });
  for (int i = 0; i < 1005; ++i) tweens.Update(0.25f, 0.25f);  // 251.25 s: on a way back
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(done);
  EXPECT_FLOAT_EQ(v, Evaluate(Ease::InQuad, 0.75f));  // the way back mirrors the way out
  h.Kill(true);  // completing from outside ends the current loop and runs the handler
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(v, 0);
}

TEST(Tween, RealTimeTweenRunsWhileScaledTimeStands) {
  Tweens tweens;
  float real = 0, scaled = 0;
  tweens.FromTo([&](float x) { real = x; }, 0.0f, 1.0f, 1).SetEase(Ease::Linear).SetUpdate(true);
  tweens.FromTo([&](float x) { scaled = x; }, 0.0f, 1.0f, 1).SetEase(Ease::Linear);
  tweens.Update(0, 0.5f);  // time scale 0
  EXPECT_FLOAT_EQ(real, 0.5f);
  EXPECT_FLOAT_EQ(scaled, 0);
  tweens.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.75f);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
}

TEST(Tween, KillWithoutCompletionLeavesTheValueAndIsSafeToRepeat) {
  Tweens tweens;
  Target t;
  bool done = false;
  auto h = TweenOf(tweens, t, 10, 1).OnComplete([&] { done = true; });
  tweens.Update(0.5f, 0.5f);
  h.Kill();
  int sets = t.sets;
  tweens.Update(1, 1);
  EXPECT_FLOAT_EQ(t.value, 5);
  EXPECT_EQ(t.sets, sets);
  EXPECT_FALSE(done);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // stale handle: nothing happens
  h.Restart();
  EXPECT_FALSE(done);
  TweenHandle empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

TEST(Tween, KillWithCompletionJumpsToTheEndEvenDuringTheDelay) {
  Tweens tweens;
  Target t;
  t.value = 2;
  bool done = false;
  TweenOf(tweens, t, 10, 1)
      .SetDelay(1)
      .SetLoops(3, LoopType::Yoyo)
      .OnComplete([&] { done = true; })
      .Kill(true);
  EXPECT_EQ(t.value, 10);
  EXPECT_TRUE(done);
}

TEST(Tween, RestartGoesBackToTheStartAndWaitsOutItsDelayAgain) {
  Tweens tweens;
  Target t;
  int done = 0;
  auto h = TweenOf(tweens, t, 10, 1).SetDelay(0.5f).OnComplete([&] { ++done; });
  tweens.Update(1, 1);  // 0.5 s in
  EXPECT_FLOAT_EQ(t.value, 5);
  h.Restart();
  EXPECT_FLOAT_EQ(t.value, 0);  // the start it began with, not the current value
  tweens.Update(0.4f, 0.4f);
  EXPECT_FLOAT_EQ(t.value, 0);
  tweens.Update(0.35f, 0.35f);
  EXPECT_FLOAT_EQ(t.value, 2.5f);
  tweens.Update(1, 1);
  EXPECT_EQ(done, 1);

  // A kept tween can be replayed after it has finished.
  auto kept = TweenOf(tweens, t, 20, 1).SetAutoKill(false).OnComplete([&] { ++done; });
  tweens.Update(2, 2);
  EXPECT_EQ(t.value, 20);
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(kept.IsActive());
  kept.Restart();
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(t.value, 10);
  tweens.Update(2, 2);
  EXPECT_EQ(t.value, 20);
  EXPECT_EQ(done, 3);
  kept.Kill();
  kept.Restart();
  EXPECT_FALSE(kept.IsActive());
}

TEST(Tween, TweenOfAGoneTargetIsDroppedWithoutAnyCall) {
  Tweens tweens;
  LogCapture log;
  Target waiting, running;
  bool done = false;
  auto a = TweenOf(tweens, waiting, 1, 1).SetDelay(1).OnComplete([&] { done = true; });
  auto b = TweenOf(tweens, running, 1, 1).OnComplete([&] { done = true; });
  tweens.Update(0.5f, 0.5f);
  int sets = running.sets;
  *running.alive = false;
  waiting.alive.reset();
  EXPECT_FALSE(b.IsActive());
  tweens.Update(5, 5);
  EXPECT_EQ(waiting.sets, 0);
  EXPECT_EQ(running.sets, sets);
  EXPECT_FALSE(done);
  EXPECT_FALSE(a.IsActive());
  a.Kill(true);
  b.Restart();
  EXPECT_FALSE(done);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST(Tween, CompletionHandlerMayStartAndKillTweens) {
  Tweens tweens;
  Target first, second, other;
  TweenHandle next;
  auto victim = TweenOf(tweens, other, 100, 10);
  TweenOf(tweens, first, 1, 1).OnComplete([&] {
    victim.Kill();
    // Enough new tweens to move storage around while this handler runs.
    for (int i = 0; i < 64; ++i) tweens.FromTo([](float) {}, 0.0f, 1.0f, 1);
    next = TweenOf(tweens, second, 4, 1);
    EXPECT_TRUE(next.IsActive());
  });
  tweens.Update(1, 1);
  EXPECT_EQ(first.value, 1);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(second.sets, 0);  // a tween started by a handler begins next frame
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(second.value, 2);
  EXPECT_EQ(tweens.ActiveCount(), 65);
}

TEST(Tween, HandlesStayBoundWhileOtherTweensComeAndGo) {
  Tweens tweens;
  std::vector<float> values(200, 0);
  std::vector<TweenHandle> handles;
  for (int i = 0; i < 200; ++i)
    handles.push_back(tweens.FromTo([&values, i](float v) { values[i] = v; }, 0.0f, float(i), 1)
                          .SetEase(Ease::Linear));
  for (int i = 0; i < 200; ++i)
    if (i % 10 != 0) handles[i].Kill();
  tweens.Update(0.5f, 0.5f);  // 180 kills have squeezed the storage on the way
  float shared = 0;
  tweens.FromTo([&](float v) { shared = v; }, 0.0f, 1.0f, 1).SetEase(Ease::Linear);
  tweens.FromTo([&](float v) { shared = v; }, 0.0f, -1.0f, 1).SetEase(Ease::Linear);
  handles[50].Kill();
  tweens.Update(0.25f, 0.25f);
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    float expected = i % 10 != 0 ? 0 : (i == 50 ? 25 : 0.75f * float(i));
    EXPECT_FLOAT_EQ(values[i], expected);
    EXPECT_EQ(handles[i].IsActive(), i % 10 == 0 && i != 50);
  }
  EXPECT_FLOAT_EQ(shared, -0.25f);  // of two tweens on one value the newer one wins
}

// Counts the copies of a capture alive; moving leaves an empty husk that counts nothing.
struct Counted {
  struct Counts {
    int live = 0, done = 0;
  };
  Counts* counts;
  explicit Counted(Counts* c) : counts(c) { ++counts->live; }
  Counted(Counted&& o) noexcept : counts(std::exchange(o.counts, nullptr)) {}
  Counted(const Counted&) = delete;
  ~Counted() {
    if (counts) --counts->live;
  }
};

TEST(Tween, CompletionCapturesOfAnySizeSurviveTheStorageMovingAndAreFreedOnce) {
  struct Case {
    const char* what;
    bool large;  // too big to be kept in the tween itself
  };
  for (const Case c : {Case{"kept in place", false}, Case{"on the heap", true}}) {
    SCOPED_TRACE(c.what);
    Tweens tweens;
    Counted::Counts counts;
    Counted counted(&counts);
    const std::array<double, 4> padding{1, 2, 3, 4};
    auto h = tweens.FromTo([](float) {}, 0.0f, 1.0f, 1);
    if (c.large)
      h.OnComplete([k = std::move(counted), padding] { k.counts->done += int(padding[3]); });
    else
      h.OnComplete([k = std::move(counted)] { k.counts->done += 1; });
    // Many more tweens, most of them killed: the records move to larger storage and are
    // squeezed together again.
    std::vector<TweenHandle> others;
    for (int i = 0; i < 500; ++i) others.push_back(tweens.FromTo([](float) {}, 0.0f, 1.0f, 5));
    for (auto& o : others) o.Kill();
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(counts.live, 1);
    tweens.Update(1, 1);
    EXPECT_EQ(counts.done, c.large ? 4 : 1);
    EXPECT_EQ(counts.live, 0);
  }
}

// After a burst the unused slots are given back; the handles of the burst must stay stale
// when the slots are made again, and a checked tween killed in a handler must not lend its
// check to one made in the same handler.
TEST(Tween, HandlesOfABurstStayStaleAfterItsSlotsAreGivenBackAndMadeAgain) {
  Tweens tweens;
  std::vector<TweenHandle> burst;
  for (int i = 0; i < 1000; ++i) burst.push_back(tweens.FromTo([](float) {}, 0.0f, 1.0f, 1));
  tweens.Update(2, 2);  // all finish: the storage is squeezed and the slots given back
  ASSERT_EQ(tweens.ActiveCount(), 0);

  int victimSets = 0, nextSets = 0;
  TweenHandle next;
  auto victim =
      tweens.FromTo([&](float) { ++victimSets; }, 0.0f, 1.0f, 10).SetAlive([] { return true; });
  tweens.FromTo([](float) {}, 0.0f, 1.0f, 0).OnComplete([&] {
    victim.Kill();
    next = tweens.FromTo([&](float) { ++nextSets; }, 0.0f, 1.0f, 10).SetAlive([] { return false; });
  });
  std::vector<TweenHandle> fresh;
  for (int i = 0; i < 1000; ++i) fresh.push_back(tweens.FromTo([](float) {}, 0.0f, 1.0f, 10));
  tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(victimSets, 1);
  tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(victimSets, 1);
  EXPECT_EQ(nextSets, 0);  // its own check: its target has gone
  EXPECT_FALSE(next.IsActive());
  for (const TweenHandle& old : burst) {
    EXPECT_FALSE(old.IsActive());
    old.Kill();
  }
  EXPECT_EQ(tweens.ActiveCount(), 1000);
  for (const TweenHandle& h : fresh) EXPECT_TRUE(h.IsActive());
}

TEST(Tween, HandleOutlivesItsManager) {
  TweenHandle h;
  {
    Tweens tweens;
    h = tweens.FromTo([](float) {}, 0.0f, 1.0f, 1);
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);
  h.Restart();
}

TEST(Tween, RelativeEndIsAddedToTheStart) {
  Tweens tweens;
  Target t;
  t.value = 3;
  TweenOf(tweens, t, 2, 1).SetRelative();
  tweens.Update(1, 1);
  EXPECT_EQ(t.value, 5);
}

TEST(Tween, BadTimesAreReportedAndTreatedAsZero) {
  Tweens tweens;
  LogCapture log;
  float v = 0;
  bool done = false;
  tweens.FromTo([&](float x) { v = x; }, 0.0f, 1.0f, -1).SetDelay(-2).OnComplete([&] {
    done = true;
  });
  EXPECT_EQ(log.Count("must be zero or more"), 2);
  tweens.Update(0, 0);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace engine
