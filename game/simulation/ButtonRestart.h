#pragma once
// A button that reloads the scene.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ButtonRestart : public engine::Component {
 public:
  engine::Ref<engine::Button> button;

  void OnEdit() override;
  void Start() override;
  void Action();
};
