#include "game/presentation/Fade.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"
#include "game/Holder.h"

void Fade::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void Fade::Start() { Action(); }

void Fade::Action() {
  if (!holder || !holder->img) return;
  engine::UiImage& img = *holder->img;
  if (toFade) {
    tween = engine::TweenAlpha(img, 0, dur);
  } else {
    // The fade-in always ends on plain white, whatever tint the image had.
    img.color = engine::Color{1, 1, 1, 0};
    tween = engine::TweenAlpha(img, 1, dur).SetEase(easy).SetUpdate(true);
  }
  // Kept after it ends, so that Restart can replay it.
  tween.SetAutoKill(false);
}

void Fade::Restart() { tween.Restart(); }
