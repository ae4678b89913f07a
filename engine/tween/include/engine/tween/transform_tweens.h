#pragma once
// Tweens of a transform's scale, local position and rotation, and a liveness check for any
// tracked target, so a tween whose object has gone is dropped silently.
#include <functional>
#include <memory>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

inline std::function<bool()> AliveCheck(const LifeToken& life) {
  return [life] { return life.alive(); };
}

inline Tweens& TweensOf() { return Tweens::Current(); }

inline TweenHandle TweenScale(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, end, duration)
      .SetAlive(AliveCheck(t.life()));
}

inline TweenHandle TweenLocalPosition(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, end,
          duration)
      .SetAlive(AliveCheck(t.life()));
}

inline TweenHandle TweenPosition(Transform& t, Vec3 end, float duration) {
  return TweensOf()
      .To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, end, duration)
      .SetAlive(AliveCheck(t.life()));
}

// Rotation about the view axis, in degrees (local).
inline TweenHandle TweenRotation(Transform& t, float endDegrees, float duration) {
  return TweensOf()
      .To([&t] { return t.localRotation(); }, [&t](float v) { t.SetLocalRotation(v); }, endDegrees,
          duration)
      .SetAlive(AliveCheck(t.life()));
}

}  // namespace engine
