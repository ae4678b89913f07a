/*
 * Makes the final saves of a run: the last frame, drawn once more for an image file, and the
 * pending preferences. A save that fails is logged and returned as false.
 */
#include "app/run_end.h"

#include <memory>

#include "app/scene_bridge.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/runtime/engine.h"

namespace app {

bool WriteHeadlessScreenshot(engine::Engine& engine, const std::string& path, bool debugLines) {
  auto& render = engine.AddSystem<engine::RenderSystem>(engine);
  render.SetDebugLines(debugLines);
  if (auto* bridge = engine.FindSystem<SceneBridge>()) bridge->DrawInterfaceOn(render);
  auto offscreen =
      std::make_shared<engine::OffscreenRenderer>(engine.screenWidth(), engine.screenHeight());
  render.SetBackend(offscreen);
  // Called by hand, outside the engine's frames; the overlay and the backend must be set before
  // it, and SavePng needs its result.
  render.OnRender();
  if (offscreen->SavePng(path)) return true;
  engine::Log::Error("app | RunHeadless | could not write the screenshot " + path);
  return false;
}

bool WriteWindowScreenshot(engine::SdlRenderer& renderer, const engine::RenderSystem& render,
                           const std::string& path) {
  // Draws from the stored list, so the game does not advance between the last frame and its
  // picture.
  renderer.Draw(render.lastFrame());
  if (renderer.SaveScreenshot(path)) return true;
  engine::Log::Error("app | RunWindow | could not write the screenshot " + path);
  return false;
}

bool SavePrefsAtExit(engine::PrefsStore& prefs) {
  if (prefs.CommitIfDirty()) return true;
  // Only a file store has a path to name; for another store the cast gives null and the message
  // leaves it out.
  const auto* file = dynamic_cast<engine::FilePrefsStore*>(&prefs);
  engine::Log::Error("app | exit | this run's preferences could not be saved" +
                     (file ? " to '" + file->path().string() + "'" : std::string()) +
                     " (see the warning above); the statistics of this run are lost");
  return false;
}

}  // namespace app
