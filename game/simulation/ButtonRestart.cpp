/*
 * Restarts the scene through SceneLoader when its button is clicked; an unset button is looked up
 * on the same object.
 */
#include "game/simulation/ButtonRestart.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/simulation/SceneLoader.h"

void ButtonRestart::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonRestart::Start() {
  if (button) button->onClick.Subscribe(*this, [this] { Action(); });
}

void ButtonRestart::Action() { SceneLoader::Restart(); }
