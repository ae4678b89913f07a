#include <chrono>
#include <memory>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/prefs/prefs_store.h"
#include "scene/game_scene.h"

namespace app {

int RunHeadless(const Options& options) {
  engine::EngineConfig config;
  config.seed = options.seedGiven
                    ? options.seed
                    : static_cast<std::uint64_t>(
                          std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Engine engine(config);
  engine::HeadlessHost host(engine);
  scene::RegisterGameScene(engine);
  engine.LoadScene(scene::kGameSceneIndex);
  long frames = options.frames.value_or(600);
  for (long k = 0; k < frames && !engine.quitRequested(); ++k) host.Step();
  return 0;
}

}  // namespace app
