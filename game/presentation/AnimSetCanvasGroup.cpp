/*
 * Starts one opacity tween per call and keeps no handle to it.
 */
#include "game/presentation/AnimSetCanvasGroup.h"

#include "engine/core/object.h"
#include "engine/ui/ui_tweens.h"
#include "game/diagnostics/L.h"

void AnimSetCanvasGroup::Play(engine::RectTransform& objRt, engine::Vec2 /*targetV2*/) {
  L::W();
  auto* cg = objRt.object().GetComponent<engine::CanvasGroup>();
  // A group added by one play is found by the next.
  if (!cg) cg = &objRt.object().AddComponent<engine::CanvasGroup>();
  engine::TweenAlpha(*cg, fade, duration).SetDelay(delay).SetEase(ease).SetUpdate(true);
}
