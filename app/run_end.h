#pragma once
// What both runs do when they end: the screenshot of the last frame and the last preferences
// write, each turned into the exit status (0, or 1 with an error line saying what was lost).
#include <string>

#include "engine/prefs/fwd.h"
#include "engine/render/fwd.h"
#include "engine/runtime/fwd.h"

namespace app {

// Headless: draws the current frame in software (the interface over the world) and writes it.
bool WriteHeadlessScreenshot(engine::Engine& engine, const std::string& path, bool debugLines);
// Window: draws the last built frame again on the window's renderer and writes it.
bool WriteWindowScreenshot(engine::SdlRenderer& renderer, const engine::RenderSystem& render,
                           const std::string& path);
// Writes what changed; false, with an error line, when this run's changes could not be kept.
bool SavePrefsAtExit(engine::PrefsStore& prefs);

}  // namespace app
