#pragma once
// Ends rounds: the per-frame win check, the boost while a kind is wiped out, the totals of a win
// and the delay before the next round.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

class ElementType;

class ManWin : public engine::Component {
 public:
  static inline engine::Ref<ManWin> i;

  engine::TaskHandle winCoroutine;
  float endBoostTimeScale = 3;
  float winDelay = 3;
  engine::Event<> onGameOver;
  // Fired last in every round end, with the winner (empty for a round cut short from outside):
  // the batch runner's hook.
  engine::Event<engine::Ref<ElementType>> onRoundEnd;

  void OnCreate() override { i = this; }

  void StartWinCoroutine();
  engine::Task WinCoroutine();
  void StopWinCoroutine();
  // Ends the round with `winType` as winner, or, when it is empty, cut short without one (a
  // collection change, a slider release, a turning change): it counts for no kind.
  void Win(engine::Ref<ElementType> winType);
  void DestroyAllElements();
  // Called by a round start: stops win checks and pending round starts left by earlier rounds.
  void SupersedeEarlierRounds();

 private:
  engine::Task WinDelayAndStart();
  std::vector<engine::TaskHandle> pendingStarts_;
};
