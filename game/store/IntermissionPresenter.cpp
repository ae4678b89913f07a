/*
 * Links two callbacks: the interstitial service asks for a card through Show, and each round end
 * reported by ManWin is written to the surviving record.
 */
#include "game/store/IntermissionPresenter.h"

#include "engine/platform/interstitial.h"
#include "engine/runtime/engine.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/presentation/ManCanvas.h"
#include "game/simulation/ManWin.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"

void IntermissionPresenter::OnCreate() {
  // The cast gives null for a service that shows no cards, and Show is then not registered.
  auto* cards = dynamic_cast<engine::CardInterstitial*>(&engine::InterstitialOf(scene().engine()));
  if (cards) cards->SetCard(*this, [this] { Show(); });
}

void IntermissionPresenter::Start() {
  // ManWin sets its static reference in OnCreate, so the subscription waits for Start.
  if (!ManWin::i) return;
  ManWin::i->onRoundEnd.Subscribe(*this, [](engine::Ref<ElementType> winner) {
    LastRoundRecord* record =
        Immortal::i ? Immortal::i->object().GetComponent<LastRoundRecord>() : nullptr;
    if (!record) return;
    record->ended = true;
    record->winner = winner;
  });
}

void IntermissionPresenter::Show() {
  L::O();
  if (card_ || !cardPrefab) return;
  if (!ManCanvas::i || !ManCanvas::i->holder || !ManCanvas::i->holder->tr) return;
  card_ = &scene().Instantiate(cardPrefab, &ManCanvas::i->holder->tr->object());
}
