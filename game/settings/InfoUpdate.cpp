/*
 * Forwards a scene event to ManStatistics when one exists.
 */
#include "game/settings/InfoUpdate.h"

#include "game/settings/ManStatistics.h"

void InfoUpdate::Active() {
  if (ManStatistics::i) ManStatistics::i->TextUpdate();
}
