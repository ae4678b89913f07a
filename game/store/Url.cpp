/*
 * Hooks a button's click to opening the stored address, which must be set before the click: an
 * empty one returns before the opener is reached.
 */
#include "game/store/Url.h"

#include "engine/core/object.h"
#include "engine/platform/address_opener.h"
#include "engine/runtime/engine.h"
#include "engine/ui/widgets.h"
#include "game/diagnostics/L.h"

void Url::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void Url::Start() {
  if (button) button->onClick.Subscribe(*this, [this] { OpenPlatformURL(); });
}

void Url::OpenPlatformURL() {
  L::O();
  if (url.empty()) return;
  engine::AddressOpenerOf(scene().engine()).Open(url);
}
