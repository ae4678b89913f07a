#include "game/presentation/AnimSetRotate.h"

#include "engine/core/object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"

void AnimSetRotate::Play(engine::RectTransform& objRt, engine::Vec2 /*targetV2*/) {
  // The interface is flat: only the turn about the view axis (z) shows.
  engine::Transform& t = objRt.transform();
  engine::TweensOf()
      .To([&t] { return t.rotation(); }, [&t](float v) { t.SetRotation(v); }, targetRotation.z,
          duration)
      .SetAlive(t.life())
      .SetDelay(delay)
      .SetEase(ease)
      .SetUpdate(true);
}
