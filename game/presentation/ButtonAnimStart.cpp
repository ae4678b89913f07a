/*
 * Plays the start animations of the listed objects, in list order, when the holder's button is
 * clicked. Without a holder or its button nothing is subscribed.
 */
#include "game/presentation/ButtonAnimStart.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/presentation/Anim.h"

void ButtonAnimStart::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void ButtonAnimStart::Start() {
  if (!holder || !holder->button) return;
  holder->button->onClick.Subscribe(*this, [this] { Action(); });
}

void ButtonAnimStart::Action() {
  for (auto& anim : animList) {
    if (!anim) return;
    anim->AnimStart();
  }
}
