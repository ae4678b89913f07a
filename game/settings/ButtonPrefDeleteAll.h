#pragma once
// A button that wipes the whole preferences store at once, with no confirmation.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ButtonPrefDeleteAll : public engine::Component {
 public:
  engine::Ref<engine::Button> button;

  void OnEdit() override;
  void Start() override;
};
