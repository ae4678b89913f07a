#pragma once
// What the windowed and the headless runs share: the engine set up with the game's services and
// scene, and the per-round report of batch runs.
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/runtime/engine.h"

namespace app {

// An engine with the preferences file, the given audio back end and the game scene loaded.
std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withSoundDevice);

// Applies the command line's start settings to a freshly loaded scene; call before every frame.
void ApplyStartSettings(const Options& options);

// Taps the interface objects the command line names for game frame `frame`.
void PlayScriptedClicks(engine::Engine& engine, const Options& options, long frame);
// Turns the wheel over the objects the command line names for this frame, far enough to reach
// the end of what they scroll.
void ApplyScriptedScrolls(engine::Engine& engine, const Options& options, long frame);

// The screen point (pixels from the bottom-left) at the centre of a named interface object.
std::optional<engine::Vec2> ScreenCentreOf(engine::Engine& engine, const std::string& name);

}  // namespace app
