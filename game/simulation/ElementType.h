#pragma once
// One kind (rock, paper or scissors): its live elements, the kind it hunts and the kind that
// hunts it, its tag, win sound and picture. A shared data object that lives for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

class Element;
class Collection;

class ElementType : public engine::Trackable {
 public:
  std::string name;  // the kind's name, as the win line prints it
  std::vector<engine::Ref<Element>> list;
  engine::AudioClipPtr winClip;
  engine::Ref<ElementType> targetType;
  engine::Ref<ElementType> enemyType;
  engine::Ref<Collection> collection;
  engine::SpriteRef typeSprite;
  int collectionItemIndex = 0;
  std::string typeTag;
  engine::Event<> onSpriteChange;

  void AddElement(Element& element);
  void RemoveElement(Element& element);
  void DestroyElements();

  // Picture side.
  void Set(Collection* collection);
  engine::SpriteRef GetCollectionIndexSprite();
};
