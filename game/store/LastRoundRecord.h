#pragma once
// What the run remembers of its last ended round, kept on the object that survives scene loads:
// whether a round has ended in this run, and its winner (empty for a draw).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/simulation/ElementType.h"

class LastRoundRecord : public engine::Component {
 public:
  bool ended = false;
  engine::Ref<ElementType> winner;
};
