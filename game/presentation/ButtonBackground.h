#pragma once
// The button that steps the background colour; its label shows the colour's code.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ButtonBackground : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> colorText;

  void OnEdit() override;
  void Start() override;

 private:
  void Set(engine::Color theColor);
};
