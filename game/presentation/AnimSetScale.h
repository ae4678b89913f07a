#pragma once
// An animation set: scales an interface object, in real time, and destroys it at the end when
// compliteDestroy is set (the only way a flying copy goes away).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/ui/fwd.h"

class AnimSetScale : public engine::Component {
 public:
  engine::Vec3 targetScale{1, 1, 1};
  bool compliteDestroy = false;
  float duration = 1;
  float delay = 0;
  engine::Ease ease = engine::Ease::InOutExpo;

  void Play(engine::RectTransform& objRt, engine::Vec2 targetV2);
};
