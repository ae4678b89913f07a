/*
 * Watches a round until one kind holds every element in play, then closes the round and schedules
 * the next. StartWinCoroutine starts a check that runs once a frame and calls Win, which other
 * code may also call to cut a round short. Win clears the arena and queues WinDelayAndStart, whose
 * handle stays in pendingStarts_ so that SupersedeEarlierRounds can still stop it.
 */
#include "game/simulation/ManWin.h"

#include "engine/core/time.h"
#include "game/collections/ManCollection.h"
#include "game/diagnostics/L.h"
#include "game/presentation/Anim.h"
#include "game/settings/ManStatistics.h"
#include "game/settings/Pref.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManGameUI.h"
#include "game/store/ManLiaderboard.h"

void ManWin::StartWinCoroutine() {
  // Only one win check watches the arena: a leftover one could declare a round nobody played.
  StopWinCoroutine();
  winCoroutine = StartTask(WinCoroutine());
}

void ManWin::StopWinCoroutine() {
  if (winCoroutine) StopTask(winCoroutine);
}

engine::Task ManWin::WinCoroutine() {
  while (true) {
    if (!ManCollection::i || !ManElement::i) co_return;
    auto kinds = ManCollection::i->typeList;
    for (auto& kind : kinds) {
      if (!kind) continue;
      // Set again on each frame while a kind is empty; Win puts the scale back to 1 when it ends
      // the round.
      if (kind->list.empty()) engine::Time::SetTimeScale(endBoostTimeScale);
      // Changing kind moves an element between the lists but leaves activeElementList alone, so
      // that holds the spawned total: with 30 spawned, a kind wins when its own list reaches 30.
      if (kind->list.size() == ManElement::i->activeElementList.size()) {
        Win(kind);
        co_return;
      }
    }
    co_await engine::NextFrame();
  }
}

void ManWin::Win(engine::Ref<ElementType> winType) {
  if (ManGame::i) {
    if (!ManGame::i->roundInPlay) return;  // this round has ended already
    ManGame::i->roundInPlay = false;
  }
  onGameOver.Invoke();
  // Reset before the delay task starts: at a boost scale of 3, a winDelay of 3 scaled seconds
  // would pass in one real second.
  engine::Time::SetTimeScale(1);
  StopWinCoroutine();
  if (winType) {
    L::O("WIN name = " + winType->name);
    for (auto& element : winType->list)
      if (element && element->anim) element->anim->AnimEnd();
    if (ManStatistics::i) {
      Pref::Get_Set_Increce_Int(ManStatistics::i->totalSimulation);
      if (ManLiaderboard::i) ManLiaderboard::i->SetLeaderboardData();
      if (ManElement::i) {
        if (winType == ManElement::i->rockType)
          Pref::Get_Set_Increce_Int(ManStatistics::i->totalRock);
        if (winType == ManElement::i->paperType)
          Pref::Get_Set_Increce_Int(ManStatistics::i->totalPaper);
        if (winType == ManElement::i->scissorsType)
          Pref::Get_Set_Increce_Int(ManStatistics::i->totalScissors);
      }
    }
  } else {
    L::O("WIN name = NULL");
  }
  if (ManStatistics::i) ManStatistics::i->TextUpdate();
  if (ManGame::i) ManGame::i->gameStart = false;
  if (ManGameUI::i) ManGameUI::i->GameOver(winType);
  DestroyAllElements();
  pendingStarts_.push_back(StartTask(WinDelayAndStart()));
  onRoundEnd.Invoke(winType);
}

void ManWin::DestroyAllElements() {
  if (!ManCollection::i) return;
  for (auto& kind : ManCollection::i->typeList)
    if (kind) kind->DestroyElements();
}

// Handles are only added by Win and dropped here, so the vector may also hold starts that have
// already finished.
void ManWin::SupersedeEarlierRounds() {
  StopWinCoroutine();
  for (auto& h : pendingStarts_) StopTask(h);
  pendingStarts_.clear();
}

engine::Task ManWin::WinDelayAndStart() {
  L::O();
  co_await engine::WaitSeconds(winDelay);
  if (ManGame::i) ManGame::i->GameStart();
}
