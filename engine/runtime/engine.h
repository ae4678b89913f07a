#pragma once
// The engine: time, the random generator, the task scheduler, engine-wide systems and data that
// outlive scene loads, and the loaded scene. One engine runs at a time; components reach it
// through Engine::Current().
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/debug_lines.h"

namespace engine {
class PrefsStore;
class Audio;
class Tweens;
}  // namespace engine

namespace engine {

struct EngineConfig {
  std::uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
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

  Scene& scene() { return *scene_; }
  TimeState& time() { return time_; }
  RandomGenerator& random() { return random_; }
  TaskScheduler& tasks() { return tasks_; }
  DebugLines& debugLines() { return debugLines_; }

  // Engine-wide services. Defaults: an in-memory store, the recording audio back end.
  PrefsStore& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PrefsStore> store);
  Audio& audio() { return *audio_; }
  void SetAudio(std::unique_ptr<Audio> audio);
  Tweens& tweens() { return *tweens_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }

  // Engine-wide systems, called every frame before the scene's.
  template <class T, class... A>
  T& AddSystem(A&&... args);
  template <class T>
  T* FindSystem() const;

  // Shared data objects: created once per run, kept across scene loads.
  template <class T>
  T& Shared(const std::string& key, const std::function<std::shared_ptr<T>()>& make);
  template <class T>
  T* FindShared(const std::string& key) const;

  // For hosts that run several game frames per frame shown on screen: the real length of the
  // shown frame the next game frames belong to (the frame-rate display counts shown frames).
  void SetShownFrameSeconds(double seconds) { shownFrameSeconds_ = seconds; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool inFrame() const { return inFrame_; }

 private:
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
  std::map<std::string, std::shared_ptr<void>> shared_;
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

template <class T, class... A>
T& Engine::AddSystem(A&&... args) {
  return systems_.Add<T>(std::forward<A>(args)...);
}

template <class T>
T* Engine::FindSystem() const {
  return systems_.Find<T>();
}

template <class T>
T& Engine::Shared(const std::string& key, const std::function<std::shared_ptr<T>()>& make) {
  auto it = shared_.find(key);
  if (it == shared_.end()) it = shared_.emplace(key, std::static_pointer_cast<void>(make())).first;
  return *static_cast<T*>(it->second.get());
}

template <class T>
T* Engine::FindShared(const std::string& key) const {
  auto it = shared_.find(key);
  return it == shared_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace engine
