#include "game/collections/BuiltInCollections.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/emoji.h"
#include "engine/render/outline.h"
#include "game/collections/Collection.h"

namespace {

struct BuiltIn {
  const char* name;
  std::array<const char*, 3> emoji;  // rock, paper, scissors
};

// Each row keeps the game's rule: the first beats the third, the second the first, the third
// the second.
constexpr std::array<BuiltIn, 6> kBuiltIns{{
    {"Classic", {"🪨", "📄", "✂️"}},
    {"Hands", {"✊", "✋", "✌️"}},
    {"Island", {"🗿", "🧻", "🔪"}},
    {"Animals", {"🐘", "🐭", "🐱"}},
    {"Elements", {"🔥", "💧", "🌱"}},
    {"Tools", {"🔨", "📜", "🗡️"}},
}};

// More pictures for the emoji grid, beyond those of the collections.
constexpr const char* kGridExtras[] = {
    "😀", "😎",    "🤖", "👻", "👽",      "💀",    "🎃", "🐶",       "🐸", "🐵",      "🦊", "🐼",
    "🐧", "🦁", "🐯",    "🐙", "🦄",   "🐝",    "🐢", "🦖",    "🍎", "🍕",      "🍩",    "🍉",
    "🌵", "🌙",    "⭐",    "⚡", "❄️", "🌈",    "⚽", "🏀",       "🎲", "🎸",      "🚀",    "🚗",
    "⚓", "💎",    "👑",    "🎁", "💣",      "🧲", "🔑", "🛡️", "🏆", "❤️",
};

constexpr const char* kPlaceholderEmoji = "➕";

engine::SpriteRef SpriteFrom(engine::EmojiRasterizer& raster, std::string_view emoji, int size) {
  auto image = raster.Render(emoji, size);
  // A thin dark outline, so light pictures (paper, the white hand) read on a light background.
  // It is part of the picture, so an element is still one sprite.
  engine::Image outlined = engine::Outlined(*image, std::max(1, size / 40), {12, 14, 20, 150});
  auto texture = engine::Texture::FromImage(outlined, std::string(emoji));
  return engine::Sprite::Create(texture,
                                engine::Rect{0, 0, static_cast<float>(texture->width()),
                                             static_cast<float>(texture->height())},
                                {0.5f, 0.5f}, static_cast<float>(size > 0 ? size : 1),
                                std::string(emoji));
}

}  // namespace

std::vector<std::shared_ptr<Collection>> MakeBuiltInCollections(int pictureSize) {
  engine::EmojiRasterizer raster;
  std::vector<std::shared_ptr<Collection>> out;
  for (const auto& builtIn : kBuiltIns) {
    auto c = std::make_shared<Collection>();
    c->name = builtIn.name;
    for (const char* e : builtIn.emoji) c->spriteList.push_back(SpriteFrom(raster, e, pictureSize));
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<engine::SpriteRef> MakeEmojiGridSprites(
    const std::vector<std::shared_ptr<Collection>>& builtIns, int pictureSize) {
  std::vector<engine::SpriteRef> out;
  for (const auto& c : builtIns)
    for (const auto& sprite : c->spriteList)
      if (sprite) out.push_back(sprite);
  engine::EmojiRasterizer raster;
  for (const char* e : kGridExtras) out.push_back(SpriteFrom(raster, e, pictureSize));
  return out;
}

std::shared_ptr<Collection> MakeUserCollection() {
  auto c = std::make_shared<Collection>();
  c->name = "User";
  c->spriteList.resize(3);
  return c;
}

engine::SpriteRef MakeUserCollectionPlaceholder(int pictureSize) {
  return MakeEmojiSprite(kPlaceholderEmoji, pictureSize);
}

engine::SpriteRef MakeEmojiSprite(std::string_view emoji, int pictureSize) {
  engine::EmojiRasterizer raster;
  return SpriteFrom(raster, emoji, pictureSize);
}
