/*
 * Subscribes to the holder's button at Start; a click then calls AnimEnd on the listed objects in
 * list order.
 */
#include "game/presentation/ButtonAnimEnd.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/presentation/Anim.h"

void ButtonAnimEnd::OnEdit() {
  // Fills only an empty reference, so a holder already assigned is kept.
  if (!holder) holder = object().GetComponent<Holder>();
}

void ButtonAnimEnd::Start() {
  if (!holder || !holder->button) return;
  holder->button->onClick.Subscribe(*this, [this] { Action(); });
}

void ButtonAnimEnd::Action() {
  for (auto& anim : animList) {
    if (!anim) return;
    anim->AnimEnd();
  }
}
