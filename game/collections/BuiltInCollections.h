#pragma once
// The collections the game ships with, drawn from colour emoji at start, and the user collection
// the player fills in the collection browser. Every built-in collection lists its pictures in
// the order rock, paper, scissors (positions 0, 1, 2).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

class Collection;

inline constexpr int kBuiltInPictureSize = 96;  // texture pixels of an emoji picture

// Classic, hands, stone heads, animals, elements, tools: six collections of three pictures.
std::vector<std::shared_ptr<Collection>> MakeBuiltInCollections(
    int pictureSize = kBuiltInPictureSize);
// Three empty positions: the scene's placeholder fills them when the collection manager is made.
std::shared_ptr<Collection> MakeUserCollection();
// The picture shown in a user position that holds nothing yet.
engine::SpriteRef MakeUserCollectionPlaceholder(int pictureSize = kBuiltInPictureSize);

// The pictures of the collection browser's emoji grid: every picture of the built-in collections,
// in their order, then more emoji of the same size.
std::vector<engine::SpriteRef> MakeEmojiGridSprites(
    const std::vector<std::shared_ptr<Collection>>& builtIns,
    int pictureSize = kBuiltInPictureSize);

// One emoji as a sprite of pictureSize pixels, one world unit wide.
engine::SpriteRef MakeEmojiSprite(std::string_view emoji, int pictureSize = kBuiltInPictureSize);
