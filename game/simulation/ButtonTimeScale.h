#pragma once
// A button that asks for a pause, or lets one go.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ButtonTimeScale : public engine::Component {
 public:
  bool continueTime = false;
  engine::Ref<engine::Button> button;

  void OnEdit() override;
  void Start() override;
  void Action();
};
