/*
 * Builds the dots from the non-null collections, then marks the current one now and after each
 * change event.
 */
#include "game/presentation/UiDotIndicator.h"

#include "game/collections/Collection.h"
#include "game/collections/ManCollection.h"

template <>
void UiDotIndicator<Collection>::Start() {
  if (!ManCollection::i) return;
  std::vector<Collection*> items;
  for (auto& c : ManCollection::i->collectionList)
    if (c) items.push_back(c.get());
  Generate(items);
  ManCollection::i->onSetCurrentCollection.Subscribe(*this, [this] {
    if (ManCollection::i) Select(ManCollection::i->currentCollection.get());
  });
  // The event covers later changes only; the dots must already exist for this lookup.
  Select(ManCollection::i->currentCollection.get());
}
