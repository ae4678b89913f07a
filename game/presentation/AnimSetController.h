#pragma once
// Plays every animation set on its own object at once on one interface object: the moves, then
// the scales, then the turns (fade sets are not played). The lists are rebuilt from the sets on
// the object every time the object is edited.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class AnimSetMove;
class AnimSetScale;
class AnimSetRotate;

class AnimSetController : public engine::Component {
 public:
  std::vector<engine::Ref<AnimSetMove>> moveAnimList;
  std::vector<engine::Ref<AnimSetScale>> scaleAnimList;
  std::vector<engine::Ref<AnimSetRotate>> rotateAnimList;

  void OnEdit() override;
  void PlayAnimations(engine::RectTransform& objRt, engine::Vec2 targetV2);
};
