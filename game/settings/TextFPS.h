#pragma once
// The frame-rate counter: once per refresh interval of real time, the rate of the last frame
// shown on screen.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class TextFPS : public engine::Component {
 public:
  engine::Ref<engine::Text> _fpsText;
  float _hudRefreshRate = 1;  // seconds between two updates
  float _timer = 0;           // real time at which the next update is due

  void Update() override;
};
