/*
 * Builds the engine's services, drives one frame at a time through them and swaps scenes. Frame
 * sets the clocks first, then runs input, fixed steps, updates, tasks, tweens and the late and
 * render passes, and cleans up before any waiting scene load. Engines nest through previous_: the
 * newest is current and hands back to the one before it, so they must be destroyed in reverse
 * order of creation.
 */
#include "engine/runtime/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight),
      previous_(gCurrent) {
  gCurrent = this;
  Time::Use(&time_);
  Random::Use(&random_);
  Provide(debugLines_);
  prefs_ = std::make_unique<MemoryPrefsStore>();
  audio_ = std::make_unique<Audio>(nullptr);
  tweens_ = std::make_unique<Tweens>();
  Tweens::Use(tweens_.get());
  scene_ = std::make_unique<Scene>(*this, *this, tasks_);
}

void Engine::SetPrefs(std::unique_ptr<PrefsStore> store) {
  if (store) prefs_ = std::move(store);
}

void Engine::SetAudio(std::unique_ptr<Audio> audio) {
  if (audio) audio_ = std::move(audio);
}

// gCurrent is handed back only after the teardown, so code that runs during it still finds this
// engine.
Engine::~Engine() {
  // The scene goes first: its components may call engine-wide systems while they are torn down.
  scene_.reset();
  systems_.Clear();
  tweens_->KillAll();
  prefs_->CommitIfDirty();
  gCurrent = previous_;
  Time::Use(previous_ ? &previous_->time_ : nullptr);
  Random::Use(previous_ ? &previous_->random_ : nullptr);
  Tweens::Use(previous_ ? previous_->tweens_.get() : nullptr);
}

Engine& Engine::Current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

void Engine::RegisterScene(int buildIndex, SceneBuilder builder) {
  builders_[buildIndex] = std::move(builder);
}

// There is one waiting slot: of several requests in a frame, the last wins.
void Engine::LoadScene(int buildIndex) {
  if (inFrame_ || EventDelivery::Running())
    pendingLoad_ = buildIndex;
  else
    DoLoad(buildIndex);
}

void Engine::DoLoad(int buildIndex) {
  auto it = builders_.find(buildIndex);
  // Checked before Unload, so an unknown number leaves the loaded scene running.
  if (it == builders_.end()) {
    Log::Error("Engine | LoadScene | no scene with build number " + std::to_string(buildIndex));
    return;
  }
  scene_->Unload();
  tasks_.CollectOrphans();
  activeSceneIndex_ = buildIndex;
  ++loadCount_;
  scene_->Build(it->second);
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  // `f` goes to both calls as an lvalue; forwarding it to the first could leave it moved from for
  // the second.
  systems_.ForEach(f);
  scene_->systems().ForEach(f);
}

void Engine::Frame(double realDeltaSeconds, double measuredRealSeconds) {
  inFrame_ = true;
  const double real = measuredRealSeconds >= 0 ? measuredRealSeconds : realDeltaSeconds;
  TimeState& t = time_;
  // Game time is clamped, the real clock is not: after a long stall the game advances by at most
  // kMaxFrameTime, while realtimeSinceStartup takes the full length.
  float clamped =
      static_cast<float>(std::clamp(realDeltaSeconds, 0.0, double(TimeState::kMaxFrameTime)));
  t.unscaledDeltaTime = clamped;
  t.deltaTime = clamped * t.timeScale * t.playSpeed;
  t.time += t.deltaTime;
  t.unscaledTime += clamped;
  t.realtimeSinceStartup += std::max(0.0, real);
  t.realDeltaTime = std::max(0.0, real);
  t.shownDeltaTime = shownFrameSeconds_ >= 0 ? shownFrameSeconds_ : t.realDeltaTime;
  ++t.frameCount;
  tasks_.clock() = {t.frameCount, t.time, t.unscaledTime};

  ForEachSystem([](System& s) { s.OnInput(); });
  scene_->StartPass();

  fixedAccumulator_ += t.deltaTime;
  int steps = 0;
  const double step = t.fixedDeltaTime;
  // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The 1e-9 lets a sum
  // that rounding left just short of a step still count.
  while (fixedAccumulator_ + 1e-9 >= step && steps < t.maxFixedStepsPerFrame) {
    ForEachSystem([&](System& s) { s.OnFixedStep(t.fixedDeltaTime); });
    fixedAccumulator_ -= step;
    ++steps;
  }
  // Past the cap, the simulation falls behind instead of spiralling.
  if (fixedAccumulator_ >= step) fixedAccumulator_ = std::fmod(fixedAccumulator_, step);

  scene_->UpdatePass();
  tasks_.ResumeFrameWaits();
  tweens_->Update(t.deltaTime, t.unscaledDeltaTime);
  audio_->Update(t.unscaledDeltaTime);
  // Runs after the updates, tasks and tweens, so late systems see the values those set this frame.
  ForEachSystem([](System& s) { s.OnLateUpdate(); });
  ForEachSystem([](System& s) { s.OnRender(); });
  tasks_.ResumeEndOfFrame();
  ForEachSystem([](System& s) { s.OnFrameEnd(); });
  prefs_->CommitIfDirty(PrefsStore::Wait::No);
  debugLines_.Prune(t.time);

  scene_->DestroyMarked();
  tasks_.CollectOrphans();
  inFrame_ = false;
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Emptied before DoLoad, so a request stored while the new scene is being built is not wiped.
    pendingLoad_ = -1;
    DoLoad(index);
  }
}

}  // namespace engine
