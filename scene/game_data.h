#pragma once
// The data that lives for the whole run and outlives scene loads: the three kinds, the picture
// collections and the synthesised sounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "game/simulation/ElementType.h"
#include "scene/sounds.h"

class Collection;

namespace scene {

struct GameData {
  GameSounds sounds;
  std::shared_ptr<ElementType> rock, paper, scissors;
  std::vector<std::shared_ptr<Collection>> collections;  // built-in ones, then the user's
  std::shared_ptr<Collection> userCollection;
  engine::SpriteRef userPlaceholder;         // empty places of the user collection
  engine::SpriteRef drawPicture;             // the game-over panel's picture for a draw
  std::vector<engine::SpriteRef> emojiGrid;  // the collection browser's emoji tiles
  std::string userCollectionFolder;          // where the user collection is kept; empty: not kept
};

// Where the user collection is kept between runs; set before the first scene load (the run's
// game data restores it then). Not set: nothing is kept (tests).
void SetUserCollectionFolder(engine::Engine& engine, std::string folder);

// The run's game data, made at the first scene load.
GameData& SharedGameData(engine::Engine& engine);

}  // namespace scene
