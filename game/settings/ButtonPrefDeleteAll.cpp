/*
 * Binds a click on the button, looked up on the same object when unset, to the store wipe.
 */
#include "game/settings/ButtonPrefDeleteAll.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/settings/Pref.h"

void ButtonPrefDeleteAll::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonPrefDeleteAll::Start() {
  if (!button) return;
  button->onClick.Subscribe(*this, [] { Pref::DeteteAll(); });
}
