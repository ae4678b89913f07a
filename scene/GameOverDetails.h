#pragma once
// What the game-over panel says besides the picture and the title: the winner's name, how long
// the round ran in game time, and a countdown to the next round, all in the current language
// (written again when it changes).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ElementType;

namespace scene {

class GameOverDetails : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> countdownText;

  void Start() override;
  void Update() override;
  void Show(engine::Ref<ElementType> winner);

  // "42.5 s" for a round shorter than a minute, else "1:07" (in the current language).
  static std::string RoundTime(double seconds);

 private:
  void Write();

  double endedAt_ = -1;  // scaled time of the last round end; below 0 before any
  double nextRoundIn_ = 0;
  double roundTime_ = 0;
  std::string winnerName_;  // the winner kind's English name, empty for a draw
};

}  // namespace scene
