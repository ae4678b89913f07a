#pragma once
// The game scene: every object, its components and their edit-time values.
#include "engine/runtime/engine.h"

namespace scene {

inline constexpr int kGameSceneIndex = 0;

// Registers the game scene under its build number.
void RegisterGameScene(engine::Engine& engine);

}  // namespace scene
