// The picture side of ElementType: which collection the kind draws from and its current picture.
#include <string>

#include "engine/core/log.h"
#include "game/collections/Collection.h"
#include "game/diagnostics/L.h"
#include "game/simulation/ElementType.h"

engine::SpriteRef ElementType::GetCollectionIndexSprite() {
  if (!collection) return nullptr;
  const auto& sprites = collection->spriteList;
  if (collectionItemIndex < 0 || static_cast<std::size_t>(collectionItemIndex) >= sprites.size()) {
    // A broken scene: every collection must have a position for every kind. Say so and draw
    // nothing rather than read past the list.
    engine::Log::Error(L::Generate("collectionItemIndex " + std::to_string(collectionItemIndex) +
                                       " is not a position of collection '" + collection->name +
                                       "' (" + std::to_string(sprites.size()) + " pictures)",
                                   "ElementType", "GetCollectionIndexSprite"));
    return nullptr;
  }
  return collection->PlayPicture(static_cast<std::size_t>(collectionItemIndex));
}

void ElementType::Set(Collection* theCollection) {
  collection = theCollection;
  typeSprite = GetCollectionIndexSprite();
  onSpriteChange.Invoke();
}
