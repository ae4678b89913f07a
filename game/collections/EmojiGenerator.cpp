/*
 * Builds tiles under one container and records them in emojiList, the list that Clear later walks
 * to destroy them.
 */
#include "game/collections/EmojiGenerator.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "game/collections/Emoji.h"
#include "game/collections/ManImageImport.h"

void EmojiGenerator::Generate() {
  engine::Time::SetTimeScale(0);
  for (const auto& sprite : emojiSpriteList) CreateEmoji(sprite);
}

Emoji* EmojiGenerator::CreateEmoji(engine::SpriteRef sprite) {
  if (!content || !emojiPrefab) return nullptr;
  // The name takes the list size before the tile is added, so the first tile ends in " 0" and
  // numbering starts again after Clear.
  engine::Object& copy = scene().Instantiate(emojiPrefab, &content->object());
  // Numbered, so that scripted runs and tests can name a tile.
  copy.SetName(emojiPrefab.name + " " + std::to_string(emojiList.size()));
  auto* emoji = copy.GetComponent<Emoji>();
  if (!emoji) return nullptr;
  emoji->Set(std::move(sprite));
  emojiList.push_back(emoji);
  return emoji;
}

// Also frees the images held by ManImageImport, whichever generator it is called on.
void EmojiGenerator::Clear() {
  for (auto& emoji : emojiList)
    if (emoji) emoji->object().Destroy();
  emojiList.clear();
  if (ManImageImport::i) ManImageImport::i->ClearRAM();
}
