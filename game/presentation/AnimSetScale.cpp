/*
 * Runs a scale tween whose completion can destroy the scaled object.
 */
#include "game/presentation/AnimSetScale.h"

#include "engine/core/object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"

void AnimSetScale::Play(engine::RectTransform& objRt, engine::Vec2 /*targetV2*/) {
  // Copied for the callback, which runs later and so needs neither this set nor a still existing
  // object.
  engine::Ref<engine::Object> obj = objRt.object();
  bool destroyAtEnd = compliteDestroy;
  engine::TweenScale(objRt.transform(), targetScale, duration)
      .SetDelay(delay)
      .SetEase(ease)
      .SetUpdate(true)
      .OnComplete([obj, destroyAtEnd] {
        if (destroyAtEnd && obj) obj->Destroy();
      });
}
