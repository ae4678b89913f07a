#pragma once
// What the windowed and the headless runs share: the engine set up with the game's services and
// scene, and the per-round report of batch runs.
#include <memory>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// An engine with the preferences file, the given audio back end and the game scene loaded.
std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withSoundDevice);

}  // namespace app
