/*
 * Assembles one bundle of sounds, kinds, collections and pictures and keeps it in the engine's
 * shared storage, so that later requests get the same one. The user folder goes into shared
 * storage first, under a type of its own, and is read when the bundle is asked for; the bundle
 * then carries its own copy.
 */
#include "scene/game_data.h"

#include "game/collections/BuiltInCollections.h"
#include "game/collections/Collection.h"
#include "game/collections/UserCollectionStore.h"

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

struct FolderSetting {
  std::string folder;
};

FolderSetting& FolderOf(engine::Engine& engine) {
  return engine.Shared<FolderSetting>([] { return std::make_shared<FolderSetting>(); });
}

std::shared_ptr<GameData> MakeGameData(const std::string& userFolder) {
  auto d = std::make_shared<GameData>();
  d->sounds = SynthesizeGameSounds();
  // Each kind's clip is the sound of an element joining it.
  d->rock = MakeKind("Rock", 0, d->sounds.rockWin);
  d->paper = MakeKind("Paper", 1, d->sounds.paperWin);
  d->scissors = MakeKind("Scissors", 2, d->sounds.scissorsWin);
  // Targets run in a ring: rock to scissors, scissors to paper, paper to rock, and each enemy link
  // is the reverse of a target link. These are raw pointers, good only while the three shared
  // pointers keep the kinds alive, so replacing a kind means relinking it.
  d->rock->targetType = d->scissors.get();
  d->rock->enemyType = d->paper.get();
  d->paper->targetType = d->rock.get();
  d->paper->enemyType = d->scissors.get();
  d->scissors->targetType = d->paper.get();
  d->scissors->enemyType = d->rock.get();
  d->collections = MakeBuiltInCollections(128);
  d->userCollection = MakeUserCollection();
  d->userCollectionFolder = userFolder;
  if (!userFolder.empty()) UserCollectionStore{userFolder}.Restore(*d->userCollection);
  d->emojiGrid = MakeEmojiGridSprites(d->collections, 128);
  d->userPlaceholder = MakeUserCollectionPlaceholder(128);
  // A slot the player has not filled plays with the default collection's picture of that kind.
  d->userCollection->emptyPicture = d->userPlaceholder;
  // front() needs at least one built-in collection, and the list must keep that one alive for this
  // raw pointer.
  d->userCollection->standIn = d->collections.front().get();
  d->drawPicture = MakeEmojiSprite("\U0001F91D", 256);  // handshake
  return d;
}

}  // namespace

GameData& SharedGameData(engine::Engine& engine) {
  std::string folder = FolderOf(engine).folder;
  return engine.Shared<GameData>([folder] { return MakeGameData(folder); });
}

void SetUserCollectionFolder(engine::Engine& engine, std::string folder) {
  FolderOf(engine).folder = std::move(folder);
}

}  // namespace scene
