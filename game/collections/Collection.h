#pragma once
// An ordered list of pictures; each kind of element owns one fixed position in it. A shared data
// object: it lives for the whole run, so the pictures the player puts into the user collection
// stay there across scene reloads.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"

class Collection : public engine::Trackable {
 public:
  std::string name;  // for logs, the scene and the remembered choice between runs
  // A position may be empty (no picture).
  std::vector<engine::SpriteRef> spriteList;
  // The picture that marks a position the player has not filled yet (the user collection's "+").
  engine::SpriteRef emptyPicture;
  // Whose picture an empty position plays with, so that the three kinds never look alike on
  // the arena; the browser still shows the position as empty.
  engine::Ref<Collection> standIn;

  // A picture that is absent or whose pixels have been freed counts as no picture.
  static bool HasPicture(const engine::SpriteRef& sprite);
  // The picture a kind plays with at this position (which must be in the list): its own, or the
  // stand-in's at the same position when the position is empty or holds emptyPicture.
  engine::SpriteRef PlayPicture(std::size_t position) const;
};
