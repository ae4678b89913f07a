#pragma once
// The round driver and the holder of the game settings the options change.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fwd.h"
#include "engine/core/ref.h"

class ManGame : public engine::Component {
 public:
  static inline engine::Ref<ManGame> i;

  bool gameStart = false;
  int round = 0;
  engine::Event<> onGameStart;
  bool turningMode = false;
  bool japaneseMode = false;
  float speed = 1;
  bool turningMode_default = false;
  bool japaneseMode_default = false;
  int count_default = 1;
  int areaSize_default = 10;
  float speed_default = 1;

  // A round has started and not yet ended. A round start supersedes everything an earlier round
  // start or end left running, and a round ends once: a second end during the game-over delay
  // is ignored, so no leftover win check can count a round nobody played.
  bool roundInPlay = false;
  double roundStartTime = 0;  // scaled seconds at the last round start

  void OnCreate() override { i = this; }
  void Start() override { GameStart(); }

  void GameStart();
  bool CheckPositionOnScreenEdge(engine::Transform& transform);
  void GameRestart();
};
