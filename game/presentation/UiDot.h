#pragma once
// One dot of a page indicator. Marked is its Anim's end state, unmarked its resting state after
// the start phase.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/presentation/Anim.h"

class Holder;

class UiDot : public engine::Component {
 public:
  engine::Ref<Holder> holder;
  engine::Ref<Anim> anim;

  void OnEdit() override;
  void Select() {
    if (anim) anim->AnimEnd();
  }
  void Unselect() {
    if (anim) anim->AnimStart();
  }
};
