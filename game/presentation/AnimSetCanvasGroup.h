#pragma once
// An animation set on its own (no controller plays it): fades the object's canvas group, adding
// one when there is none, in real time.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/ui/fwd.h"

class AnimSetCanvasGroup : public engine::Component {
 public:
  float fade = 0;
  float duration = 1;
  float delay = 0;
  engine::Ease ease = engine::Ease::InOutExpo;

  void Play(engine::RectTransform& objRt, engine::Vec2 targetV2);
};
