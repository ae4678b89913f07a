// The browser version's run: the window run's frame loop handed to the browser, which calls it
// once per displayed frame, with the page's own back ends for storage, files, links and sound.
// Batch studies need processes of their own, which a page cannot start.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop.h"
#include "app/file_import.h"
#include "app/fixed_step.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/run_end.h"
#include "app/scene_bridge.h"
#include "app/study_host.h"
#include "engine/core/log.h"
#include "engine/host/window.h"
#include "engine/platform/keys.h"
#include "engine/platform/web_services.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/pointer.h"
#include "game/localisation/ManTranslate.h"
#include "game/localisation/SupportedLanguages.h"
#include "game/simulation/ManGame.h"
#include "scene/game_scene.h"

namespace app {
namespace {

// What the page shows of the run, for the player (the loading cover goes) and for scripts: the
// round in play, the language, the frame rate.
EM_JS(void, rps_web_report, (const char* name, const char* value),
      { document.body.dataset[UTF8ToString(name)] = UTF8ToString(value); });

// The page says the game has ended (the player quit), rather than showing a still picture.
EM_JS(void, rps_web_ended, (), {
  if (Module.rpsWeb.ended) Module.rpsWeb.ended();
});

struct WebRun {
  explicit WebRun(const Options& o) : options(o) {}
  Options options;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;
  std::unique_ptr<FixedStepDriver> driver;
  engine::WindowInput received;
  double opened = 0, last = 0, owed = FixedStepClock::kFrame;
  // Frame rate over spans of a few seconds.
  double spanStart = 0;
  long spanFrames = 0, spanGameFrames = 0;
  int shownRound = -1;
  std::string shownLanguage;

  void Frame();
  void Report();
  void End();
};

void WebRun::Frame() {
  const engine::WindowInput& input = window->PumpEvents(engine::PointerOf(*engine));
  received.droppedFiles.insert(received.droppedFiles.end(), input.droppedFiles.begin(),
                               input.droppedFiles.end());
  for (std::string path; engine::TakeDroppedFile(path);) received.droppedFiles.push_back(path);
  engine->SetScreenSize(window->width(), window->height());
  double now = engine::Window::Seconds();
  spanGameFrames += driver->Display(now - last + owed);
  owed = 0;
  last = now;
  ++spanFrames;
  ServeWindowRequests(*window, *engine);
  Report();
  if (input.quit || driver->done()) End();
}

void WebRun::Report() {
  double now = engine::Window::Seconds();
  if (ManGame::i && ManGame::i->roundInPlay && ManGame::i->round != shownRound) {
    if (shownRound < 0)
      engine::Log::Info("app | web | first round on screen " +
                        std::to_string(static_cast<int>((now - opened) * 1000)) +
                        " ms after the program started");
    shownRound = ManGame::i->round;
    rps_web_report("round", std::to_string(shownRound).c_str());
  }
  if (ManTranslate::i) {
    std::string language = LanguageName(ManTranslate::i->currentLanguage);
    if (language != shownLanguage) rps_web_report("language", language.c_str());
    shownLanguage = language;
  }
  if (now - spanStart >= 5) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "app | web | %.1f frames a second shown, %.1f game frames a second, over %.1f s",
                  spanFrames / (now - spanStart), spanGameFrames / (now - spanStart),
                  now - spanStart);
    engine::Log::Info(line);
    std::snprintf(line, sizeof line, "%.1f", spanFrames / (now - spanStart));
    rps_web_report("fps", line);
    spanStart = now;
    spanFrames = spanGameFrames = 0;
  }
}

void WebRun::End() {
  emscripten_cancel_main_loop();
  if (!FinishStudy(*engine)) engine::Log::Error("app | web | the round history was not written");
  SavePrefsAtExit(engine->prefs());
  engine::SyncStorage();
  render->SetBackend(nullptr);
  engine.reset();
  window.reset();
  rps_web_report("ended", "1");
  rps_web_ended();
}

}  // namespace

int RunWindow(const Options& options) {
  // The run lives as long as the page: the browser calls its frames after this returns.
  auto* run = new WebRun(options);
  std::string error;
  run->window = engine::Window::Open({RPS_PRODUCT_NAME, 540, 960}, &error);
  if (!run->window) {
    engine::Log::Error("app | web | the canvas cannot be drawn on (" + error + ")");
    return 1;
  }
  run->engine = MakeGameEngine(options, true);
  engine::Engine& engine = *run->engine;
  engine::InstallWebServices(engine);
  engine::Log::Info("app | web | renderer: " + run->window->rendererName());
  run->render = &engine.AddSystem<engine::RenderSystem>(engine);
  run->render->SetBackend(run->window->renderer());
  run->render->SetDebugLines(options.debugLines);
  engine.FindSystem<SceneBridge>()->DrawInterfaceOn(*run->render);
  engine.SetScreenSize(run->window->width(), run->window->height());
  engine.LoadScene(scene::kGameSceneIndex);
  // The page decides the canvas's size; the window only takes the keys.
  run->window->ForwardKeysTo(&engine::KeysOf(engine));

  run->driver = std::make_unique<FixedStepDriver>(engine);
  FixedStepDriver& driver = *run->driver;
  driver.frameLimit = options.frames;
  driver.beforeFrame.push_back([run](long) { ApplyStartSettings(run->options); });
  driver.beforeFrame.push_back([run](long frame) {
    WindowFiles(*run->engine, *run->window, run->received, run->options, frame);
    run->received.droppedFiles.clear();
  });
  driver.beforeFrame.push_back(
      [run](long frame) { ImportFiles(*run->engine, run->options, frame); });
  driver.beforeFrame.push_back(
      [run](long frame) { PlayScriptedClicks(*run->engine, run->options, frame); });
  driver.beforeFrame.push_back(
      [run](long frame) { ApplyScriptedScrolls(*run->engine, run->options, frame); });
  run->opened = run->last = run->spanStart = engine::Window::Seconds();
  emscripten_set_main_loop_arg([](void* r) { static_cast<WebRun*>(r)->Frame(); }, run, 0, 0);
  rps_web_report("playing", "1");
  return 0;
}

namespace {

int NoProcesses() {
  engine::Log::Error(
      "app | web | batch studies play in processes of their own, which a page cannot start: "
      "run them with the desktop program");
  return 2;
}

}  // namespace

int RunBatch(const Options&, const char*) { return NoProcesses(); }
int RunMerge(const Options&) { return NoProcesses(); }
int RunBatchPart(const Options&) { return NoProcesses(); }

}  // namespace app
