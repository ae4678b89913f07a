/*
 * Each click plays one of two animations, chosen by the on flag.
 */
#include "game/presentation/ButtonAnimSwith.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/presentation/Anim.h"

void ButtonAnimSwith::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void ButtonAnimSwith::Start() {
  if (!holder || !holder->button) return;
  holder->button->onClick.Subscribe(*this, [this] { Action(); });
}

void ButtonAnimSwith::Action() {
  if (!anim) return;
  if (on)
    anim->AnimEnd();
  else
    anim->AnimStart();
  // Flipped once the animation is started, not when it ends, so a quick second tap plays the
  // opposite one.
  on = !on;
}
