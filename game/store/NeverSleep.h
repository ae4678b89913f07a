#pragma once
// Keeps the screen from dimming and going to sleep while the game runs.
#include "engine/core/component.h"

class NeverSleep : public engine::Component {
 public:
  void Start() override;
};
