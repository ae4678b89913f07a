#pragma once
// Ties the frame-rate switch to the frame-rate display.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ToggleSlider;

class FPSChange : public engine::Component {
 public:
  engine::Ref<ToggleSlider> toggle;

  void OnEdit() override;
  void Start() override;
};
