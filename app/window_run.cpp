#include <chrono>
#include <memory>
#include <thread>

#include "app/desktop.h"
#include "app/file_import.h"
#include "app/fixed_step.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "app/recording.h"
#include "app/run_end.h"
#include "app/scene_bridge.h"
#include "app/study_host.h"
#include "engine/core/log.h"
#include "engine/host/window.h"
#include "engine/platform/player_presence.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/pointer.h"
#include "scene/game_scene.h"

namespace app {

int RunWindow(const Options& options) {
  std::string error;
  engine::Window::Options shape;
  shape.title = RPS_PRODUCT_NAME;
  auto window = engine::Window::Open(shape, &error);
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
  AddScriptedResize(*engine, *window, options);
  // The remembered size first: the scene is built for the window it will show in, rather than
  // restarted for it once the new size has held.
  SetUpWindow(*window, *engine);
  window->PumpEvents(engine::PointerOf(*engine));
  engine->SetScreenSize(window->width(), window->height());
  engine->LoadScene(scene::kGameSceneIndex);

  // The game runs on fixed frames; the window only decides how many per displayed frame.
  FixedStepDriver driver(*engine);
  driver.frameLimit = options.frames;
  // Files the window received since the last game frame, handed to the first one that runs.
  engine::WindowInput received;
  driver.beforeFrame.push_back([&](long) { ApplyStartSettings(options); });
  driver.beforeFrame.push_back([&](long frame) {
    WindowFiles(*engine, *window, received, options, frame);
    received.droppedFiles.clear();
  });
  driver.beforeFrame.push_back([&](long frame) { ImportFiles(*engine, options, frame); });
  driver.beforeFrame.push_back([&](long frame) { PlayScriptedClicks(*engine, options, frame); });
  driver.beforeFrame.push_back([&](long frame) { ApplyScriptedScrolls(*engine, options, frame); });
  WindowRecording recording(*engine, *window, render, options);
  driver.beforeFrame.push_back([&](long frame) { recording.BeforeFrame(frame); });
  driver.afterFrame.push_back([&](long frame) { recording.AfterFrame(frame); });
  double last = engine::Window::Seconds();
  const double first = last;
  // The first displayed frame runs one game frame at once.
  double owed = FixedStepClock::kFrame;
  while (!driver.done()) {
    const engine::WindowInput& input = window->PumpEvents(engine::PointerOf(*engine));
    if (input.quit) break;
    received.droppedFiles.insert(received.droppedFiles.end(), input.droppedFiles.begin(),
                                 input.droppedFiles.end());
    engine->SetScreenSize(window->width(), window->height());
    engine::SetWindowInView(*engine, input.focused && !input.minimised);
    double now = engine::Window::Seconds();
    // A display faster than the game (or one without vsync) waits a little between its frames.
    if (driver.Display(now - last + owed) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    owed = 0;
    last = now;
    ServeWindowRequests(*window, *engine);
    recording.Serve();
  }
  double seconds = engine::Window::Seconds() - first;
  // Frames shown, not game frames: a slow machine runs several game frames per shown one.
  long shown = driver.shown();
  if (seconds > 0)
    engine::Log::Info("app | RunWindow | " + std::to_string(shown) + " frames shown in " +
                      std::to_string(seconds) + " s, " + std::to_string(shown / seconds) +
                      " frames a second (" + std::to_string(driver.frames()) + " game frames)");
  RememberWindow(*window, *engine);
  // Written however the run ends: the last frame, the window closed, or the game quitting.
  int status = 0;
  if (!recording.StopAtExit()) status = 1;
  if (!FinishStudy(*engine)) status = 1;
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
