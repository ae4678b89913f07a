/*
 * Passes each state the switch reports to ManFPS, which stores it and creates or removes the
 * display.
 */
#include "game/settings/FPSChange.h"

#include "engine/core/object.h"
#include "game/settings/ManFPS.h"
#include "game/settings/ToggleSlider.h"

void FPSChange::OnEdit() {
  if (!toggle) toggle = object().GetComponent<ToggleSlider>();
}

void FPSChange::Start() {
  if (!toggle) return;
  toggle->onChanged.Subscribe(*this, [](bool isOn) {
    if (ManFPS::i) ManFPS::i->Set(isOn);
  });
}
