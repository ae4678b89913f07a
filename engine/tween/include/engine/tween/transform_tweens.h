#pragma once
// Tweens of a transform's scale, local position and rotation, each dropped silently once its
// object has gone.
#include <functional>
#include <memory>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

inline Tweens& TweensOf() { return Tweens::Current(); }

inline TweenHandle TweenScale(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, end, duration)
      .SetAlive(t.life());
}

inline TweenHandle TweenLocalPosition(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, end,
          duration)
      .SetAlive(t.life());
}

inline TweenHandle TweenPosition(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, end, duration)
      .SetAlive(t.life());
}

// Rotation about the view axis, in degrees (local).
inline TweenHandle TweenRotation(Transform& t, float endDegrees, float duration) {
  return TweensOf()
      .To([&t] { return t.localRotation(); }, [&t](float v) { t.SetLocalRotation(v); }, endDegrees,
          duration)
      .SetAlive(t.life());
}

}  // namespace engine
