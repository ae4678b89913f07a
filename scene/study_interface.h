#pragma once
// The study pieces of the interface: the round chart and replay on the game-over panel, the live
// chart over the statistics, the prediction taps in the top bar and the History tab.
#include "engine/core/scene.h"

namespace scene {

struct GameData;

// Attaches to the objects the interface built (found by name), so it runs after BuildInterface.
void BuildStudyInterface(engine::Scene& s, GameData& d);

}  // namespace scene
