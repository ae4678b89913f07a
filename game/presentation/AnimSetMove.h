#pragma once
// An animation set: moves an interface object to a point (screen position of its pivot), in real
// time.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/ui/fwd.h"

class AnimSetMove : public engine::Component {
 public:
  float duration = 1;
  float delay = 0;
  engine::Ease ease = engine::Ease::InOutExpo;

  void Play(engine::RectTransform& objRt, engine::Vec2 targetV2);
};
