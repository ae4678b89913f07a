#include <cstdio>
#include <memory>

#include "app/game_host.h"
#include "app/scene_bridge.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "scene/game_scene.h"

namespace app {

int RunHeadless(const Options& options) {
  auto engine = MakeGameEngine(options, false);
  engine::HeadlessHost host(*engine);
  engine->LoadScene(scene::kGameSceneIndex);

  long frames = options.frames.value_or(600);
  for (long k = 0; k < frames && !engine->quitRequested(); ++k) {
    // Only the last frame is drawn, in software, when a screenshot is asked for.
    if (k == frames - 1 && !options.screenshotPath.empty()) {
      auto& render = engine->AddSystem<engine::RenderSystem>(*engine);
      render.SetDebugLines(options.debugLines);
      engine->FindSystem<SceneBridge>()->DrawInterfaceOn(render);
      render.SetBackend(std::make_shared<engine::OffscreenRenderer>(engine->screenWidth(),
                                                                    engine->screenHeight()));
    }
    host.Step();
  }
  if (!options.screenshotPath.empty()) {
    auto* render = engine->FindSystem<engine::RenderSystem>();
    auto* offscreen = render ? dynamic_cast<engine::OffscreenRenderer*>(render->backend()) : nullptr;
    if (!offscreen || !offscreen->SavePng(options.screenshotPath)) {
      engine::Log::Error("app | RunHeadless | could not write the screenshot " + options.screenshotPath);
      return 1;
    }
  }
  engine->prefs().Save();
  return 0;
}

}  // namespace app
