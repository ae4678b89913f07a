/*
 * Fills the game-over texts when a round ends. Start subscribes Show to the round-end event; Show
 * writes the name and time, notes when the round ended and how long the wait is, and Update counts
 * down from those two values each frame.
 */
#include "scene/GameOverDetails.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"

namespace scene {

void GameOverDetails::Start() {
  if (ManWin::i)
    ManWin::i->onRoundEnd.Subscribe(*this,
                                    [this](engine::Ref<ElementType> winner) { Show(winner); });
}

void GameOverDetails::Show(engine::Ref<ElementType> winner) {
  double now = engine::Time::time();
  if (nameText) nameText->text = winner ? winner->name : "";
  if (timeText && ManGame::i)
    timeText->text = "Round time " + RoundTime(now - ManGame::i->roundStartTime);
  endedAt_ = now;
  nextRoundIn_ = ManWin::i ? ManWin::i->winDelay : 0;
  // Needs both values set above; it puts up the new countdown at once.
  Update();
}

void GameOverDetails::Update() {
  if (endedAt_ < 0 || !countdownText) return;
  double left = nextRoundIn_ - (engine::Time::time() - endedAt_);
  // Rounds up, so 2.3 seconds left shows 3. The small subtraction stops a rounding error such as
  // 3.0000000004 from showing 4.
  int whole = std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
  countdownText->text = "Next round in " + std::to_string(whole);
}

std::string GameOverDetails::RoundTime(double seconds) {
  seconds = std::max(0.0, seconds);
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else {
    long whole = static_cast<long>(seconds);
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace scene
