#include <memory>

#include "app/file_import.h"
#include "app/game_host.h"
#include "app/scene_bridge.h"
#include "app/options.h"
#include "app/run_end.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/pointer.h"
#include "scene/EscapeCloses.h"
#include "scene/game_scene.h"

namespace app {

int RunWindow(const Options& options) {
  std::string error;
  auto window = engine::Window::Open({RPS_PRODUCT_NAME, 540, 960}, &error);
  if (!window) {
    std::string why = error == "no display" ? "" : " (" + error + ")";
    engine::Log::Warning("app | RunWindow | no display" + why + ": playing headless");
    Options headless = options;
    headless.headless = true;
    return RunHeadless(headless);
  }
  auto engine = MakeGameEngine(options, true);
  engine::Log::Info("app | RunWindow | renderer: " + window->rendererName());
  auto& render = engine->AddSystem<engine::RenderSystem>(*engine);
  render.SetBackend(window->renderer());
  render.SetDebugLines(options.debugLines);
  engine->FindSystem<SceneBridge>()->DrawInterfaceOn(render);
  engine->SetScreenSize(window->width(), window->height());
  engine->LoadScene(scene::kGameSceneIndex);

  double last = engine::Window::Seconds();
  const double first = last;
  long frame = 0;
  while (!engine->quitRequested()) {
    const engine::WindowInput& input = window->PumpEvents(engine::PointerOf(*engine));
    if (input.quit) break;
    if (input.escape) scene::CloseTopmostPanel(*engine);
    engine->SetScreenSize(window->width(), window->height());
    ApplyStartSettings(options);
    WindowFiles(*engine, *window, input, options, frame);
    ImportFiles(*engine, options, frame);
    for (const auto& [name, at] : options.clicks)
      if (at == frame)
        if (auto p = ScreenCentreOf(*engine, name)) window->PushClick(*p);
    bool lastFrame = options.frames && frame + 1 >= *options.frames;
    double now = engine::Window::Seconds();
    engine->Frame(now - last);
    last = now;
    if (lastFrame) break;
    ++frame;
  }
  double seconds = engine::Window::Seconds() - first;
  if (seconds > 0)
    engine::Log::Info("app | RunWindow | " + std::to_string(frame + 1) + " frames in " +
                      std::to_string(seconds) + " s, " + std::to_string((frame + 1) / seconds) +
                      " frames a second");
  // Written however the run ends: the last frame, the window closed, or the game quitting.
  int status = 0;
  if (!options.screenshotPath.empty() &&
      !WriteWindowScreenshot(*window->renderer(), render, options.screenshotPath))
    status = 1;
  if (!SavePrefsAtExit(engine->prefs())) status = 1;
  // The renderer's textures go before the window's SDL renderer.
  render.SetBackend(nullptr);
  engine.reset();
  window.reset();
  return status;
}

}  // namespace app
