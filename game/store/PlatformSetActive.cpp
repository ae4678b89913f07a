/*
 * Applies the flag once, at start, and only where ManStore has yandexGames set.
 */
#include "game/store/PlatformSetActive.h"

#include "game/store/ManStore.h"

void PlatformSetActive::Start() {
  if (!ManStore::i || !ManStore::i->yandexGames || !obj) return;
  obj->SetActive(yandexGames);
}
