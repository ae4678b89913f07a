/*
 * Decides whether a position holds a usable picture and which one it plays with.
 */
#include "game/collections/Collection.h"

bool Collection::HasPicture(const engine::SpriteRef& sprite) {
  return sprite && sprite->texture && !sprite->texture->destroyed();
}

engine::SpriteRef Collection::PlayPicture(std::size_t position) const {
  const engine::SpriteRef& own = spriteList[position];
  bool empty = !HasPicture(own) || (emptyPicture && own == emptyPicture);
  if (!empty || !standIn || standIn.get() == this || position >= standIn->spriteList.size())
    return own;
  return standIn->spriteList[position];
}
