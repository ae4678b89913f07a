/*
 * Turns a button's click into a request to ManTime: continue when continueTime is set, stop
 * otherwise, nothing while there is no ManTime.
 */
#include "game/simulation/ButtonTimeScale.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/simulation/ManTime.h"

void ButtonTimeScale::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonTimeScale::Start() {
  if (button) button->onClick.Subscribe(*this, [this] { Action(); });
}

void ButtonTimeScale::Action() {
  if (!ManTime::i) return;
  if (continueTime)
    ManTime::i->Continue();
  else
    ManTime::i->Stop();
}
