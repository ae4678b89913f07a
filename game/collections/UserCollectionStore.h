#pragma once
// Keeps the pictures of the user collection between runs: one PNG per filled position and a list
// of them ("collection.txt"), in a folder of the player's data
// ($XDG_DATA_HOME/rps-arena/user-collection/, else ~/.local/share/rps-arena/user-collection/).
// Every file is written next to its place and renamed over it, so a crash leaves the old or the
// new file. The list is read only when it is a regular file of at most 64 KB, a line a position
// (a later line for a listed position is ignored, with a warning; see CollectionList.h). A listed
// picture that is missing or does not decode leaves its position empty, with a warning; the scene's
// placeholder then fills it. Only the pictures are kept: the full-size loaded images are not.
#include <filesystem>

#include "engine/render/texture.h"

class Collection;

struct UserCollectionStore {
  std::filesystem::path folder;

  static std::filesystem::path DefaultFolder();
  // Writes every position that holds a picture other than `placeholder`; false on a write error
  // (logged).
  bool Save(const Collection& collection, const engine::SpriteRef& placeholder) const;
  // Fills the positions listed in the folder; the others are left as they are. Returns how many
  // pictures came back.
  int Restore(Collection& collection) const;
};
