#include "scene/game_data.h"

#include "game/collections/BuiltInCollections.h"
#include "game/collections/Collection.h"
#include "engine/render/emoji.h"
#include "engine/render/image.h"
#include "scene/scene_values.h"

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
  d->collections = MakeBuiltInCollections();
  d->userCollection = MakeUserCollection();
  d->drawPicture = EmojiSprite("\U0001F91D");  // handshake
  return d;
}

}  // namespace

engine::SpriteRef EmojiSprite(const std::string& emoji, int size) {
  auto& raster = engine::Engine::Current().Shared<engine::EmojiRasterizer>(
      "scene.emoji", [] { return std::make_shared<engine::EmojiRasterizer>(); });
  std::shared_ptr<const engine::Image> image = raster.Render(emoji, size);
  auto texture = engine::Texture::FromImage(*image, emoji);
  // Elements show their picture at values::elementWorldSize world units at scale 1.
  float ppu = static_cast<float>(size) / values::elementWorldSize;
  return engine::Sprite::Create(texture, {0, 0, float(image->width), float(image->height)},
                                {0.5f, 0.5f}, ppu, emoji);
}

GameData& SharedGameData(engine::Engine& engine) {
  return engine.Shared<GameData>("game-data", [] { return MakeGameData(); });
}

}  // namespace scene
