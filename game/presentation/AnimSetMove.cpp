/*
 * Tweens the pivot's screen position from its current value to targetV2.
 */
#include "game/presentation/AnimSetMove.h"

#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"

void AnimSetMove::Play(engine::RectTransform& objRt, engine::Vec2 targetV2) {
  // The lambdas hold objRt by reference, so SetAlive ties the tween to its life.
  engine::TweensOf()
      .To([&objRt] { return objRt.PivotScreenPosition(); },
          [&objRt](engine::Vec2 p) { objRt.SetPivotScreenPosition(p); }, targetV2, duration)
      .SetAlive(objRt.life())
      .SetDelay(delay)
      .SetEase(ease)
      .SetUpdate(true);
}
