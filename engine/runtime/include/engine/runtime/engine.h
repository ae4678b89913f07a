#pragma once
// The engine: time, the random generator, the task scheduler, engine-wide systems and data that
// outlive scene loads, and the loaded scene. One engine runs at a time; the game reaches it
// through Engine::Current(), the engine's own modules through the services it implements.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/audio/fwd.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/system.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/prefs/fwd.h"
#include "engine/render/debug_lines.h"
#include "engine/tween/fwd.h"

namespace engine {

struct EngineConfig {
  std::uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine final : public Services {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // Scenes by build number.
  void RegisterScene(int buildIndex, SceneBuilder builder);
  // Loads at once when no frame runs and no event is being delivered, else at the end of the
  // current frame (of the next one, when asked from an event delivered between frames): the
  // handler asking for it, and the event calling that handler, may belong to the scene it frees.
  void LoadScene(int buildIndex);
  void ReloadScene() { LoadScene(activeSceneIndex_); }
  int activeSceneIndex() const { return activeSceneIndex_; }
  std::uint64_t loadCount() const { return loadCount_; }

  // Runs one frame of `realDeltaSeconds` real time. A host that steps the game on fixed frames
  // passes the frame's length there and, as `measuredRealSeconds`, how long it really took: the
  // real clock and the real frame length then follow the wall clock.
  void Frame(double realDeltaSeconds, double measuredRealSeconds = -1);
  // The next fixed step comes a whole step after this moment, whatever time was left over:
  // something that starts now then sees the same steps whenever it starts.
  void ResetFixedStepPhase() { fixedAccumulator_ = 0; }

  Scene& scene() override { return *scene_; }
  TimeState& time() override { return time_; }
  RandomGenerator& random() { return random_; }
  TaskScheduler& tasks() { return tasks_; }
  DebugLines& debugLines() { return debugLines_; }

  // Engine-wide services. Defaults: an in-memory store, the recording audio back end.
  PrefsStore& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PrefsStore> store);
  Audio& audio() { return *audio_; }
  void SetAudio(std::unique_ptr<Audio> audio);
  Tweens& tweens() { return *tweens_; }

  int screenWidth() const override { return screenWidth_; }
  int screenHeight() const override { return screenHeight_; }
  void SetScreenSize(int w, int h) {
    screenWidth_ = w;
    screenHeight_ = h;
  }

  // Engine-wide systems (AddSystem, FindSystem) and shared objects (Shared, FindShared) are
  // the services'.

  // For hosts that run several game frames per frame shown on screen: the real length of the
  // shown frame the next game frames belong to (the frame-rate display counts shown frames).
  void SetShownFrameSeconds(double seconds) { shownFrameSeconds_ = seconds; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool inFrame() const { return inFrame_; }

 private:
  SystemRegistry& systems() override { return systems_; }
  const SystemRegistry& systems() const override { return systems_; }
  std::shared_ptr<void>& SharedSlot(std::type_index type) override { return shared_[type]; }
  const std::shared_ptr<void>* FindSharedSlot(std::type_index type) const override {
    auto it = shared_.find(type);
    return it == shared_.end() ? nullptr : &it->second;
  }
  void DoLoad(int buildIndex);
  template <class F>
  void ForEachSystem(F&& f);

  TimeState time_;
  RandomGenerator random_;
  TaskScheduler tasks_;
  DebugLines debugLines_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Tweens> tweens_;
  std::map<int, SceneBuilder> builders_;
  std::map<std::type_index, std::shared_ptr<void>> shared_;
  SystemRegistry systems_;
  std::unique_ptr<Scene> scene_;
  int activeSceneIndex_ = -1;
  int pendingLoad_ = -1;
  std::uint64_t loadCount_ = 0;
  int screenWidth_;
  int screenHeight_;
  double fixedAccumulator_ = 0;
  double shownFrameSeconds_ = -1;  // below 0: every frame is shown
  bool inFrame_ = false;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine
