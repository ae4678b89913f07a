#pragma once
// Lifetime counters of finished simulations and of wins per kind: their store keys, their four
// labels, and the block's visibility following a stored switch.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"
#include "game/settings/PrefKeys.h"

class ManStatistics : public engine::Component {
 public:
  static inline engine::Ref<ManStatistics> i;

  engine::Ref<engine::Object> simulationAndRoundObj;
  engine::Ref<engine::Object> rockTextObj;
  engine::Ref<engine::Object> paperTextObj;
  engine::Ref<engine::Object> scissorsTextObj;
  engine::Ref<engine::Text> simulationAndRoundText;
  engine::Ref<engine::Text> rockTextValue;
  engine::Ref<engine::Text> paperTextValue;
  engine::Ref<engine::Text> scissorsTextValue;
  // Store keys of the counters, fixed at creation whatever the scene held.
  std::string totalSimulation;
  std::string totalRock;
  std::string totalPaper;
  std::string totalScissors;
  PrefKeys::Key prefKey = PrefKeys::Key::none;  // the show flag

  void OnCreate() override;
  void Start() override;

  // The statistics switch's handler; stores nothing (the switch stores its own state).
  void Set(bool isOn);
  void Show(bool show);
  // Rewrites the labels from the store and the current round number.
  void TextUpdate();
};
