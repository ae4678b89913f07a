#pragma once
// Ties the statistics switch to the visibility of the statistics block.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ToggleSlider;

class ToggleStatistics : public engine::Component {
 public:
  engine::Ref<ToggleSlider> toggle;

  void OnEdit() override;
  void Start() override;
};
