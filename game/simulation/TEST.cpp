/*
 * Forces the first listed kind to win through the normal round end, stored totals included.
 */
#include "game/simulation/TEST.h"

#include "game/collections/ManCollection.h"
#include "game/diagnostics/L.h"
#include "game/simulation/ManWin.h"

void TEST::Action() {
  L::W();
  if (!ManWin::i || !ManCollection::i || ManCollection::i->typeList.empty()) return;
  ManWin::i->Win(ManCollection::i->typeList.front());
}
