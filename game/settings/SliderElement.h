#pragma once
// A labelled numeric slider with two upper limits: `max` normally, `extraMax` while the extra
// (Japanese) mode is on. Every value that enters it is reported through `onChange`.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"
#include "game/settings/EventFloat.h"

class SliderElement : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Object> ripObj;  // shown only while the value sits exactly on extraMax
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> minText;
  engine::Ref<engine::Text> maxText;
  engine::Ref<engine::PointerRelay> eventTrigger;  // its pointer-up is bound by ManOption
  std::string addAfterValue;
  float min = 0;
  float max = 1;
  float extraMax = 1;
  EventFloat onChange;

  void Start() override;

  // The one way a value enters the control, from a drag or from code.
  void ChangeSliderValue(float value);
  // Limits from the extra mode, their labels, and the value label.
  void UpdateMinMax();
  void UpdateValueText(float theFloat);

  // One decimal when the number is not whole, else the shortest form ("7", "3.5", "0.1").
  static std::string FormatValue(float theFloat);
  // Shortest decimal text that reads back as the same float.
  static std::string Shortest(float value);

 private:
  std::optional<float> beyondSlider_;  // the last value given, while the widget could not hold it
};
