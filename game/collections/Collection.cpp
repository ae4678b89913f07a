/*
 * Tests sprite, texture and freed state in order, guarding each dereference.
 */
#include "game/collections/Collection.h"

bool Collection::HasPicture(const engine::SpriteRef& sprite) {
  return sprite && sprite->texture && !sprite->texture->destroyed();
}
