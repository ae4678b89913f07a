#include "game/settings/SliderElement.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/settings/ManOption.h"
#include "game/simulation/ManGame.h"

void SliderElement::Start() {
  if (slider) slider->onValueChanged.Subscribe(*this, [this](float v) { ChangeSliderValue(v); });
  if (ManOption::i) ManOption::i->onUpdate.Subscribe(*this, [this] { UpdateMinMax(); });
  // The extra mode may have changed before this slider listened (a stored switch restored at
  // start): take the limits of the mode as it is now.
  UpdateMinMax();
}

void SliderElement::ChangeSliderValue(float value) {
  // The widget clamps; when that changes its value it re-enters here with the clamped value
  // before this call goes on to report the value it was given.
  if (slider) slider->SetValue(value);
  // The widget re-entered above with its clamped value, which cleared this; a value beyond the
  // widget's range (only code passes one: the command line's count and area) stays the setting
  // and the label until the slider is moved.
  if (slider && slider->value() != value)
    beyondSlider_ = value;
  else
    beyondSlider_.reset();
  onChange.Invoke(value);
  UpdateValueText(value);
  if (ripObj) ripObj->SetActive(value == extraMax);
}

void SliderElement::UpdateMinMax() {
  if (!slider) return;
  bool extra = ManGame::i && ManGame::i->japaneseMode;
  slider->SetMinValue(min);
  slider->SetMaxValue(extra ? extraMax : max);  // may clamp, report and clear beyondSlider_
  if (minText) minText->text = Shortest(slider->minValue());
  if (maxText) maxText->text = Shortest(slider->maxValue());
  if (beyondSlider_ && *beyondSlider_ >= slider->minValue() && *beyondSlider_ <= slider->maxValue())
    ChangeSliderValue(*beyondSlider_);  // the new limits reach it: the widget takes it over
  else
    UpdateValueText(beyondSlider_.value_or(slider->value()));
}

void SliderElement::UpdateValueText(float theFloat) {
  if (valueText) valueText->text = FormatValue(theFloat) + addAfterValue;
}

std::string SliderElement::FormatValue(float theFloat) {
  if (std::fmod(theFloat, 1.0f) != 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(theFloat));
    return buf;
  }
  return Shortest(theFloat);
}

std::string SliderElement::Shortest(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return {};
  return std::string(buf, end);
}
