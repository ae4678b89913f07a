/*
 * Finds the button on its own object and passes each click to the ManTranslate present at that
 * moment, if there is one.
 */
#include "game/localisation/LanguageSelect.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/localisation/ManTranslate.h"

void LanguageSelect::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void LanguageSelect::Start() {
  if (!button) return;
  button->onClick.Subscribe(*this, [this] { ChangeLanguage(); });
}

void LanguageSelect::ChangeLanguage() {
  if (ManTranslate::i) ManTranslate::i->NextLanguage();
}
