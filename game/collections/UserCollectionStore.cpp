/*
 * Writes a collection's pictures to a folder as numbered PNG files with a text list, and reads
 * them back. The list decides what exists: Save writes it after the pictures, and Restore opens
 * only files it names. Restored pictures go through the same checks as a newly picked file, by way
 * of ManImageImport::ReadUserImage. Both methods work on the public folder path, which must be set
 * before either is called.
 */
#include "game/collections/UserCollectionStore.h"

#include <sstream>
#include <string>
#include <system_error>

#include "engine/io/atomic_file.h"
#include "engine/io/bounded_read.h"
#include "engine/io/user_folders.h"
#include "engine/render/image_decode.h"
#include "game/collections/Collection.h"
#include "game/collections/CollectionList.h"
#include "game/collections/ManImageImport.h"
#include "game/diagnostics/L.h"

namespace {

constexpr const char* kList = "collection.txt";

// Index 3 gives "slot-3.png". Only Save uses this; Restore takes file names from the list, so a
// changed pattern does not lose pictures saved earlier.
std::string SlotFile(std::size_t index) { return "slot-" + std::to_string(index) + ".png"; }

}  // namespace

std::filesystem::path UserCollectionStore::DefaultFolder() {
  std::filesystem::path base = engine::UserBaseFolder("XDG_DATA_HOME", ".local/share");
  // This fallback is relative to the working directory, so a start from another directory looks in
  // another place.
  if (base.empty()) base = std::filesystem::path(".") / ".local" / "share";  // no home known
  return base / "rps-arena" / "user-collection";
}

// A folder that already exists is no error. An empty collection still writes a list, without
// lines, which replaces the previous one.
bool UserCollectionStore::Save(const Collection& collection,
                               const engine::SpriteRef& placeholder) const {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    L::E("cannot make " + folder.string() + ": " + ec.message());
    return false;
  }
  std::ostringstream list;
  for (std::size_t k = 0; k < collection.spriteList.size(); ++k) {
    const engine::SpriteRef& sprite = collection.spriteList[k];
    // Skipped positions leave gaps instead of moving later ones up: with 0 and 2 filled, the list
    // holds "0 slot-0.png" and "2 slot-2.png". An older PNG of a skipped position may stay on
    // disk, but it is no longer listed. HasPicture comes first because the sprite's texture is
    // dereferenced below.
    if (!Collection::HasPicture(sprite) || sprite == placeholder) continue;
    std::string error;
    if (!engine::SavePng(engine::ToImage(*sprite->texture), (folder / SlotFile(k)).string(),
                         &error)) {
      L::E(error);
      // Leaves before the list is written, so the list of the last complete save stays in place.
      return false;
    }
    list << k << ' ' << SlotFile(k) << '\n';
  }
  // The list goes last: it names only pictures that are already complete on disk.
  std::string error;
  if (!engine::WriteFileAtomically((folder / kList).string(), list.str(), &error)) {
    L::E(error);
    return false;
  }
  return true;
}

int UserCollectionStore::Restore(Collection& collection) const {
  const std::filesystem::path listPath = folder / kList;
  std::string text;
  const engine::FileRead read =
      engine::ReadRegularFile(listPath, kMaxCollectionListBytes, "the collection's list", text);
  // A missing list is the normal state of a first run and is not logged, unlike a refused one.
  if (read.kind == engine::FileRead::Kind::Missing) return 0;  // nothing kept yet
  if (read.kind == engine::FileRead::Kind::Refused) {
    L::W("the user collection is not restored: " + listPath.string() + " " + read.why);
    return 0;
  }
  // The positions index spriteList below without another check, so the parser is given the list's
  // size.
  const CollectionListParse list = ParseCollectionList(text, collection.spriteList.size());
  for (const std::string& warning : list.warnings) L::W(listPath.string() + ": " + warning);
  int restored = 0;
  for (const CollectionListEntry& entry : list.entries) {
    const std::string& file = entry.file;
    // One new texture for each entry, since the sprite made from it keeps using it. It is not
    // added to ManImageImport's texturesList, so ClearRAM does not destroy it.
    auto texture = std::make_shared<engine::Texture>(2, 2, file);
    std::string detail;
    LocalMessage refused =
        ManImageImport::ReadUserImage((folder / file).string(), *texture, &detail);
    // One bad picture costs only its own position; the loop goes on with the others.
    if (!refused.empty()) {
      L::W("position " + std::to_string(entry.position) +
           " stays empty: " + (folder / file).string() + ": " + detail);
      continue;
    }
    // Using the width as pixels per unit makes every restored sprite one unit wide: 100 × 100
    // gives 1 by 1, as when it was imported, and 200 × 100 gives 1 by 0.5. The fallback of 1 keeps
    // a zero width from becoming the divisor.
    float side = static_cast<float>(texture->width());
    collection.spriteList[entry.position] =
        engine::Sprite::Create(texture, {0, 0, side, static_cast<float>(texture->height())},
                               {0.5f, 0.5f}, side > 0 ? side : 1, file);
    ++restored;
  }
  return restored;
}
