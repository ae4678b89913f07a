#pragma once
// The pieces of the game scene, built in order by the scene's builder.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"

namespace scene {

struct GameData;

void BuildInterface(engine::Scene& s, GameData& d);
// The build switches, the screen and sleep services, advert pacing, the rating prompt and the
// app's identity; built after the interface, whose canvas and options it uses.
void BuildStoreAndPlatform(engine::Scene& s, GameData& d);
// The background colours the colour button steps through; the first is the default.
std::vector<engine::Color> BackgroundColours();

}  // namespace scene
