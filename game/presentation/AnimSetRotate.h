#pragma once
// An animation set: turns an interface object to the given angles (degrees), in real time. The
// angles themselves are interpolated, so 720 about z is two whole turns.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/ui/fwd.h"

class AnimSetRotate : public engine::Component {
 public:
  engine::Vec3 targetRotation{0, 0, 0};
  float duration = 1;
  float delay = 0;
  engine::Ease ease = engine::Ease::InOutExpo;

  void Play(engine::RectTransform& objRt, engine::Vec2 targetV2);
};
