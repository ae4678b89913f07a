#pragma once
// One kind (rock, paper or scissors): its live elements, the kind it hunts and the kind that
// hunts it, its tag, win sound and picture. A shared data object that lives for the whole run.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/nearest_grid.h"
#include "engine/physics/transform_index.h"
#include "engine/render/texture.h"
#include "game/simulation/ElementList.h"

class Element;
class Collection;

class ElementType : public engine::Trackable {
 public:
  std::string name;  // the kind's name, as the win line prints it
  ElementList list;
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

  // The live element of `list` nearest to a point: the smallest distance, and of equal ones the
  // earlier entry, as a scan in list order finds it. `position` is the entry's place in `list`
  // (`list[position]`), -1 when the list holds no element at a finite distance.
  struct Nearest {
    int position = -1;
    float distance = std::numeric_limits<float>::infinity();
    // Where the element found is: its transform's position, as read for the search.
    engine::Vec3 point;
  };
  Nearest FindNearest(engine::Vec3 from) const;
  // A hint that FindNearest(from) follows soon: starts fetching what it reads first.
  void PrefetchNearest(engine::Vec3 from) const;
  // The scan itself, the reference that FindNearest must match.
  Nearest FindNearestByScan(engine::Vec3 from) const;
  // Every search scans instead of using the index: for comparisons in benchmarks and tests.
  static inline bool searchByScan = false;

  // Picture side.
  void Set(Collection* collection);
  engine::SpriteRef GetCollectionIndexSprite();

 private:
  // The index over `list`. Changes of `list` go through the three operations above.
  mutable engine::TransformIndex index_;
};
