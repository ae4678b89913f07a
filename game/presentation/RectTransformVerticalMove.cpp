/*
 * Starts three endless tweens on one rectangle, two for its anchors and one for its height,
 * sharing ease, loop type and delay.
 */
#include "game/presentation/RectTransformVerticalMove.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

void RectTransformVerticalMove::OnEdit() {
  if (!rt) rt = object().GetComponent<engine::RectTransform>();
}

void RectTransformVerticalMove::Start() {
  if (!rt) return;
  engine::RectTransform& r = *rt;
  auto loop = [this](engine::TweenHandle h) {
    h.SetEase(animEase).SetLoops(-1, loopType).SetDelay(delayDur);
  };
  loop(engine::TweenAnchorMin(r, targetAnchorMin, animDur));
  loop(engine::TweenAnchorMax(r, targetAnchorMax, animDur));
  // The start height sets the travel: 40 moves to -40, and 0 stays put.
  float y = r.anchoredPosition.y;
  loop(engine::TweenAnchoredY(r, -y, animDur));
}
