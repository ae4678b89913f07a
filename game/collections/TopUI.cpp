/*
 * Connects the two arrows to ManCollection, looked up at each click, so a click without a manager
 * does nothing.
 */
#include "game/collections/TopUI.h"

#include "engine/ui/widgets.h"
#include "game/collections/ManCollection.h"

void TopUI::Start() {
  if (nextCollection)
    nextCollection->onClick.Subscribe(*this, [] {
      if (ManCollection::i) ManCollection::i->LoadNextCollection();
    });
  if (lastCollection)
    lastCollection->onClick.Subscribe(*this, [] {
      if (ManCollection::i) ManCollection::i->LoadLastCollection();
    });
}
