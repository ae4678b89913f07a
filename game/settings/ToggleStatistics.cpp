/*
 * Passes each state the switch reports on to the statistics block, which is looked up at every
 * report and may be absent.
 */
#include "game/settings/ToggleStatistics.h"

#include "engine/core/object.h"
#include "game/settings/ManStatistics.h"
#include "game/settings/ToggleSlider.h"

void ToggleStatistics::OnEdit() {
  if (!toggle) toggle = object().GetComponent<ToggleSlider>();
}

void ToggleStatistics::Start() {
  if (!toggle) return;
  toggle->onChanged.Subscribe(*this, [](bool isOn) {
    if (ManStatistics::i) ManStatistics::i->Set(isOn);
  });
}
