#include "game/collections/ManCollection.h"

#include <string>

#include "game/collections/Collection.h"
#include "game/diagnostics/L.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManWin.h"

void ManCollection::OnCreate() {
  i = this;
  // The kinds take the edit-time collection before the user placeholders go in, so a kind that
  // starts on an empty user slot starts with no picture.
  SetAllType();
  DefaultUserCollection();
  onSetCurrentCollection.Subscribe(*this, [this] { SetAllType(); });
}

void ManCollection::SetAllType() {
  for (auto& type : typeList)
    if (type) type->Set(currentCollection.get());
}

void ManCollection::DefaultUserCollection() {
  if (!userCollection) return;
  for (auto& sprite : userCollection->spriteList)
    if (!Collection::HasPicture(sprite)) sprite = defaultUserCollectionSprite;
}

void ManCollection::SetCurrentCollection(engine::Ref<Collection> collection) {
  onChangeDrawIcon.Invoke();
  currentCollection = collection;
  onChangeCollection.Invoke();
  onSetCurrentCollection.Invoke();
}

int ManCollection::CurrentIndex() const {
  for (std::size_t k = 0; k < collectionList.size(); ++k)
    if (collectionList[k] == currentCollection) return static_cast<int>(k);
  return -1;
}

int ManCollection::NextIndex(int index, int count) { return (index + 1) % count; }

int ManCollection::LastIndex(int index, int count) {
  // C++ % truncates towards zero, so j keeps the sign of index - 1: from "not in the list" (-1)
  // this gives the last collection for three or more and the first for one or two.
  int j = (index - 1) % count;
  return j < 0 ? count - 1 : j;
}

void ManCollection::LoadNextCollection() {
  if (collectionList.empty()) {
    L::E("collectionList is empty");
    return;
  }
  LoadCollectionAt(NextIndex(CurrentIndex(), static_cast<int>(collectionList.size())));
}

void ManCollection::LoadLastCollection() {
  if (collectionList.empty()) {
    L::E("collectionList is empty");
    return;
  }
  LoadCollectionAt(LastIndex(CurrentIndex(), static_cast<int>(collectionList.size())));
}

void ManCollection::LoadUserCollection() {
  for (std::size_t k = 0; k < collectionList.size(); ++k) {
    if (collectionList[k] == userCollection) {
      LoadCollectionAt(static_cast<int>(k));
      return;
    }
  }
  L::E("userCollection is not in collectionList");
}

void ManCollection::LoadCollectionAt(int index) {
  SetCurrentCollection(collectionList[static_cast<std::size_t>(index)]);
  if (ManWin::i) ManWin::i->Win(engine::Ref<ElementType>());
}
