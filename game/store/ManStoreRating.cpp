/*
 * Opens the rating dialog at one chosen round. A stored flag of 1 keeps Start from subscribing at
 * all, so later round starts are not even checked.
 */
#include "game/store/ManStoreRating.h"

#include "engine/core/object.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/presentation/ManCanvas.h"
#include "game/settings/Pref.h"
#include "game/simulation/ManGame.h"

void ManStoreRating::Start() {
  if (Pref::GetInt(pref) == 1 || !ManGame::i) return;
  ManGame::i->onGameStart.Subscribe(*this, [this] { CheckConditionForShow(); });
}

void ManStoreRating::CheckConditionForShow() {
  // GameStart raises round before it fires the event, so the first round reads 1 here and a
  // roundForShow of 0 never matches.
  if (!ManGame::i || ManGame::i->round != roundForShow) return;
  if (!storeRatingPrefab || !ManCanvas::i || !ManCanvas::i->holder || !ManCanvas::i->holder->tr)
    return;
  L::O("round = " + std::to_string(roundForShow) + ": the rating dialog opens");
  scene().Instantiate(storeRatingPrefab, &ManCanvas::i->holder->tr->object());
}

void ManStoreRating::Deactivate() { Pref::SetInt(pref, 1); }
