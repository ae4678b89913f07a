#pragma once
// The data that lives for the whole run and outlives scene loads: the three kinds, the picture
// collections and the synthesised sounds.
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/simulation/ElementType.h"
#include "scene/sounds.h"

class Collection;

namespace scene {

struct GameData {
  GameSounds sounds;
  std::shared_ptr<ElementType> rock, paper, scissors;
  std::vector<std::shared_ptr<Collection>> collections;  // built-in ones, then the user's
  std::shared_ptr<Collection> userCollection;
  engine::SpriteRef userPlaceholder;  // empty places of the user collection
  engine::SpriteRef drawPicture;      // the game-over panel's picture for a draw
};


// The run's game data, made at the first scene load.
GameData& SharedGameData(engine::Engine& engine);

}  // namespace scene
