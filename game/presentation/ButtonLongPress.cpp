/*
 * Drives one slider through one tween handle: a press fills it, letting go or leaving runs it
 * back, and a finished fill calls Complite. Each new tween replaces the one in the handle.
 */
#include "game/presentation/ButtonLongPress.h"

#include "engine/core/object.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/diagnostics/L.h"
#include "game/presentation/Anim.h"

void ButtonLongPress::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonLongPress::OnPointerDown(const engine::PointerEventData&) {
  if (!progressSlider) return;
  float v = progressSlider->value();
  // The run back must stop first, or two tweens would write the slider at once.
  if (progressTweener.IsActive()) progressTweener.Kill();
  // A press that begins while the slider runs back needs only the rest of the hold time.
  engine::Ref<ButtonLongPress> self(this);
  // With holdDuration 2 and the slider at 0.25, the fill takes 2 * (1 - 0.25) = 1.5 seconds.
  progressTweener = engine::TweenSliderValue(*progressSlider, 1, holdDuration * (1 - v))
                        .SetEase(easy)
                        .SetUpdate(true)
                        .OnComplete([self] {
                          if (self) self->Complite();
                        });
  hasTweener_ = true;
}

void ButtonLongPress::OnPointerUp(const engine::PointerEventData&) { Release(); }

void ButtonLongPress::OnPointerLeave(const engine::PointerEventData&) { Release(); }

void ButtonLongPress::Release() {
  // A pointer that leaves without ever having pressed also arrives here, and must not start a run
  // back.
  if (!hasTweener_) return;
  progressTweener.Kill();
  AnimateSliderBack();
}

void ButtonLongPress::AnimateSliderBack() {
  if (!progressSlider) return;
  progressTweener =
      engine::TweenSliderValue(*progressSlider, 0, returnDuration).SetEase(easy).SetUpdate(true);
  hasTweener_ = true;
}

void ButtonLongPress::Complite() {
  L::W(object().name());
  if (!button) return;
  button->Click();
  if (!comptiteAnim) return;
  comptiteAnim->AnimStart();
  AnimateSliderBack();
  onAllComplete.Invoke();
}
