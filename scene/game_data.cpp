#include "scene/game_data.h"

#include "game/collections/BuiltInCollections.h"
#include "game/collections/Collection.h"

namespace scene {
namespace {

std::shared_ptr<ElementType> MakeKind(const char* name, int index, engine::AudioClipPtr clip) {
  auto k = std::make_shared<ElementType>();
  k->name = name;
  k->typeTag = name;
  k->collectionItemIndex = index;
  k->winClip = std::move(clip);
  return k;
}

std::shared_ptr<GameData> MakeGameData() {
  auto d = std::make_shared<GameData>();
  d->sounds = SynthesizeGameSounds();
  // Each kind's clip is the sound of an element joining it.
  d->rock = MakeKind("Rock", 0, d->sounds.rockWin);
  d->paper = MakeKind("Paper", 1, d->sounds.paperWin);
  d->scissors = MakeKind("Scissors", 2, d->sounds.scissorsWin);
  d->rock->targetType = d->scissors.get();
  d->rock->enemyType = d->paper.get();
  d->paper->targetType = d->rock.get();
  d->paper->enemyType = d->scissors.get();
  d->scissors->targetType = d->paper.get();
  d->scissors->enemyType = d->rock.get();
  d->collections = MakeBuiltInCollections(128);
  d->userCollection = MakeUserCollection();
  d->userPlaceholder = MakeUserCollectionPlaceholder(128);
  d->drawPicture = MakeEmojiSprite("\U0001F91D", 256);  // handshake
  return d;
}

}  // namespace

GameData& SharedGameData(engine::Engine& engine) {
  return engine.Shared<GameData>("game-data", [] { return MakeGameData(); });
}

}  // namespace scene
