/*
 * OnEdit fills an unset label from its own object, and Start writes the version into it once.
 */
#include "game/store/AppVersion.h"

#include "engine/platform/app_identity.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"

void AppVersion::OnEdit() {
  if (!text) text = object().GetComponent<engine::Text>();
}

void AppVersion::Start() {
  if (text) text->text = engine::AppIdentityOf(scene().engine()).version;
}
