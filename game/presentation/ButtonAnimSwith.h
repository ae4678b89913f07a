#pragma once
// A tap on the button toggles one object between shown (start animation) and hidden (end
// animation).
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Anim;
class Holder;

class ButtonAnimSwith : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button is the one tapped
  engine::Ref<Anim> anim;
  bool on = false;  // whether the object counts as shown

  void OnEdit() override;
  void Start() override;

 private:
  void Action();
};
