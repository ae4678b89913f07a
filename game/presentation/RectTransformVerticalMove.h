#pragma once
// An endless looping motion of a rectangle: both anchors towards their targets and the anchored
// y towards its mirror, for moving decorations and sliding panels.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/fwd.h"

class RectTransformVerticalMove : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rt;
  engine::Ease animEase = engine::kDefaultEase;
  engine::LoopType loopType = engine::LoopType::Yoyo;
  engine::Vec2 targetAnchorMin{0, 0};
  engine::Vec2 targetAnchorMax{1, 1};
  float animDur = 1;   // seconds per loop
  float delayDur = 0;  // seconds before the first loop

  void OnEdit() override;
  void Start() override;
};
