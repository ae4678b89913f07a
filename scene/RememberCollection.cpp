/*
 * Links the collection manager to the preferences: Start puts the stored collection back, then
 * subscribes to store later changes.
 */
#include "scene/RememberCollection.h"

#include <string>

#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "game/collections/Collection.h"
#include "game/collections/ManCollection.h"
#include "game/settings/PrefKeys.h"

namespace scene {

void RememberCollection::Start() {
  engine::Ref<ManCollection> collections = ManCollection::i;
  if (!collections) return;
  engine::PrefsStore& prefs = scene().engine().prefs();
  const std::string key = PrefKeys::Name(PrefKeys::Key::collectionName);
  std::string stored = prefs.GetString(key);
  if (!stored.empty() &&
      (!collections->currentCollection || collections->currentCollection->name != stored))
    for (auto& c : collections->collectionList)
      if (c && c->name == stored) {
        // Taken only when the stored collection is not current already; the first entry with that
        // name wins.
        collections->SetCurrentCollection(c);
        break;
      }
  // Subscribed after the restore, so putting the collection back does not store its name again.
  collections->onSetCurrentCollection.Subscribe(*this, [collections, &prefs, key] {
    if (collections->currentCollection) prefs.SetString(key, collections->currentCollection->name);
  });
}

}  // namespace scene
