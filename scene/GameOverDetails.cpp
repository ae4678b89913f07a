#include "scene/GameOverDetails.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "game/localisation/LocalText.h"
#include "game/localisation/ManTranslate.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"

namespace scene {

void GameOverDetails::Start() {
  if (ManWin::i)
    ManWin::i->onRoundEnd.Subscribe(*this,
                                    [this](engine::Ref<ElementType> winner) { Show(winner); });
  if (ManTranslate::i)
    ManTranslate::i->onChangeLanguage.Subscribe(*this, [this] {
      if (endedAt_ >= 0) Write();
    });
}

void GameOverDetails::Show(engine::Ref<ElementType> winner) {
  double now = engine::Time::time();
  winnerName_ = winner ? winner->name : "";
  roundTime_ = ManGame::i ? now - ManGame::i->roundStartTime : 0;
  endedAt_ = now;
  nextRoundIn_ = ManWin::i ? ManWin::i->winDelay : 0;
  Write();
}

void GameOverDetails::Write() {
  // A draw has its own title and no name under it.
  if (nameText) nameText->text = winnerName_.empty() ? "" : LocalKindName(winnerName_);
  if (timeText && ManGame::i) timeText->text = LocalText("Round time {}", {RoundTime(roundTime_)});
  Update();
}

void GameOverDetails::Update() {
  if (endedAt_ < 0 || !countdownText) return;
  double left = nextRoundIn_ - (engine::Time::time() - endedAt_);
  int whole = std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
  countdownText->text = LocalText("Next round in {}", {std::to_string(whole)});
}

std::string GameOverDetails::RoundTime(double seconds) {
  seconds = std::max(0.0, seconds);
  if (seconds < 60) return LocalText("{} s", {LocalNumber(seconds, 1)});
  char text[32];
  long whole = static_cast<long>(seconds);
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace scene
