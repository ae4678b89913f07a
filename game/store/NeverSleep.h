#pragma once
// Keeps the screen from dimming and going to sleep while the game plays, and gives the screen
// back to the system's setting while it stands still (paused, a dialog or the browser open).
#include "engine/core/component.h"

class NeverSleep : public engine::Component {
 public:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void OnDestroy() override;

 private:
  void Apply();
  int awake_ = -1;  // unknown until the first look
};
