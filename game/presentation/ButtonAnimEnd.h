#pragma once
// A tap on the button plays the end animation of every object in the list.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class Anim;
class Holder;

class ButtonAnimEnd : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button is the one tapped
  std::vector<engine::Ref<Anim>> animList;

  void OnEdit() override;
  void Start() override;

 private:
  void Action();
};
