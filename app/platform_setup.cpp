/*
 * Picks the platform services by whether the run has a window, and can add a system that widens
 * that window a little on each input step. The system counts those steps itself and compares the
 * engine's load counter before and after.
 */
#include "app/platform_setup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/host/desktop_services.h"
#include "engine/host/window.h"
#include "engine/platform/player_presence.h"
#include "engine/runtime/engine.h"

namespace app {
namespace {

class ScriptedResize : public engine::System {
 public:
  ScriptedResize(engine::Engine& engine, engine::Window& window, int frames)
      : engine_(engine), window_(window), frames_(frames) {}

  void OnInput() override {
    ++frame_;
    // With frames_ 10, steps 60 to 69 each widen the window by 2 points, 20 in all, and step 70
    // only logs.
    if (frame_ < kFirst || frame_ > kFirst + frames_) return;
    // Taken before the first SetSize, so that a load caused by the first step counts too.
    if (frame_ == kFirst) loadsBefore_ = engine_.loadCount();
    if (frame_ == kFirst + frames_) {
      std::uint64_t loads = engine_.loadCount() - loadsBefore_;
      engine::Log::Info("app | ScriptedResize | " + std::to_string(frames_) +
                        " frames of edge drag, " + std::to_string(loads) + " scene loads");
      return;
    }
    int w = 0, h = 0;
    window_.GetSize(w, h);
    window_.SetSize(w + 2, h);
  }

 private:
  static constexpr long kFirst = 60;
  engine::Engine& engine_;
  engine::Window& window_;
  int frames_;
  long frame_ = 0;
  std::uint64_t loadsBefore_ = 0;
};

}  // namespace

void SetUpPlatform(engine::Engine& engine, bool window) {
  if (window)
    engine::InstallDesktopServices(engine);
  else
    engine::SetPlayerPresent(engine, false);
}

void AddScriptedResize(engine::Engine& engine, engine::Window& window, const Options& options) {
  if (options.resizeDrag) engine.AddSystem<ScriptedResize>(engine, window, *options.resizeDrag);
}

}  // namespace app
