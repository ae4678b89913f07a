#pragma once
// Flies a non-interactive copy of an interface object from one rectangle to another, through its
// animation set controller. The copy travels under the collection browser's flying layer; it goes
// away only through a scale set that destroys it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class AnimSetController;

class ManMoveObject : public engine::Component {
 public:
  static inline engine::Ref<ManMoveObject> i;

  engine::Ref<AnimSetController> animSetController;
  engine::Vec2 size{100, 100};  // for a copy whose own rectangle has no size

  void OnCreate() override { i = this; }
  // The copy, or null when a reference is missing.
  engine::Object* Create(engine::Ref<engine::Object> moveObj,
                         engine::Ref<engine::RectTransform> spawnRT,
                         engine::Ref<engine::RectTransform> targetRt);
};
