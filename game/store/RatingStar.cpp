/*
 * Shows a star as full or empty and grows it, working through the holder's image and transform;
 * where the holder or the needed part is missing, the call does nothing.
 */
#include "game/store/RatingStar.h"

#include "engine/tween/transform_tweens.h"
#include "engine/ui/graphic.h"
#include "game/Holder.h"

void RatingStar::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void RatingStar::Set(bool enable) {
  if (!holder || !holder->img) return;
  holder->img->sprite = enable ? starFull : starEmpty;
}

void RatingStar::AnimLastStar() {
  if (!holder || !holder->tr) return;
  engine::TweenScale(*holder->tr, scaleForSelectedFiveStars, lastStarDur)
      .SetUpdate(true)
      .SetEase(lastStarEase);
}
