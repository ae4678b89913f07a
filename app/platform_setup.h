#pragma once
// The platform services of a run: the desktop's in a window; in headless runs the recording
// ones, with nobody at the screen so that prompts answer themselves.
#include "app/options.h"
#include "engine/host/fwd.h"
#include "engine/runtime/fwd.h"

namespace app {

void SetUpPlatform(engine::Engine& engine, bool window);

// With --resize-drag N: from frame 60 on, widens the window by 2 points a frame for N frames,
// as a continuous drag of its edge does, and logs how many scene loads that caused.
void AddScriptedResize(engine::Engine& engine, engine::Window& window, const Options& options);

}  // namespace app
