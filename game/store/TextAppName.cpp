/*
 * Puts the engine's product name into a text, by default the one on its own object.
 */
#include "game/store/TextAppName.h"

#include "engine/platform/app_identity.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"

void TextAppName::OnEdit() {
  if (!titleText) titleText = object().GetComponent<engine::Text>();
}

void TextAppName::Start() {
  if (titleText) titleText->text = engine::AppIdentityOf(scene().engine()).productName;
}
