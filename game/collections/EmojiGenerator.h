#pragma once
// Fills a container with tiles, one per picture: the emoji grid of the collection browser, built
// once when the generator first starts (the simulation stops then), and the user images area,
// which grows by one tile per loaded image and is emptied by its clear button.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"

class Emoji;

class EmojiGenerator : public engine::Component {
 public:
  engine::Ref<engine::Transform> content;  // new tiles become its last children
  engine::Template emojiPrefab;            // carries an Emoji
  std::vector<engine::Ref<Emoji>> emojiList;
  std::vector<engine::SpriteRef> emojiSpriteList;

  void Start() override { Generate(); }
  void Generate();
  // The new tile, or null when the generator has no container or template.
  Emoji* CreateEmoji(engine::SpriteRef sprite);
  void Clear();
};
