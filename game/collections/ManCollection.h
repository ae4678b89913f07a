#pragma once
// Holds the collections, the current one and the user collection, keeps the three kinds in step
// with the current collection and steps through the list. Every change of the current collection
// ends the running round without a winner.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

class Collection;
class ElementType;

class ManCollection : public engine::Component {
 public:
  static inline engine::Ref<ManCollection> i;

  std::vector<engine::Ref<ElementType>> typeList;
  // Browsing order; must hold userCollection.
  std::vector<engine::Ref<Collection>> collectionList;
  engine::Ref<Collection> currentCollection;
  engine::Ref<Collection> userCollection;
  engine::SpriteRef defaultUserCollectionSprite;

  // First step of a change, while the old collection is still current.
  engine::Event<> onChangeDrawIcon;
  // After the current collection was replaced; also when a user slot gets a new picture.
  engine::Event<> onChangeCollection;
  // Last step of a change; SetAllType is its first listener.
  engine::Event<> onSetCurrentCollection;

  void OnCreate() override;

  void SetAllType();
  void DefaultUserCollection();
  void SetCurrentCollection(engine::Ref<Collection> collection);
  void LoadNextCollection();
  void LoadLastCollection();
  void LoadUserCollection();

  // Position of currentCollection in collectionList by identity, -1 when it is not there.
  int CurrentIndex() const;
  // The positions the stepping operations choose from `index` in a list of `count` (count > 0).
  static int NextIndex(int index, int count);
  static int LastIndex(int index, int count);

 private:
  // Makes the chosen collection current and cuts the round short (no winner).
  void LoadCollectionAt(int index);
};
