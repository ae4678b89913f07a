#pragma once
// Switches the interface between its portrait and landscape layouts as the window's shape
// changes: a wide window gets a reference size of its own, so text keeps a readable size instead
// of shrinking to fit the portrait height, and the arena's view and spawn offset follow the share
// of the screen that the top bar covers in that layout.
#include "engine/core/component.h"

namespace scene {

class ScreenLayout : public engine::Component {
 public:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  bool landscape() const { return landscape_ == 1; }

 private:
  void Apply();
  int landscape_ = -1;  // unknown until the first look
};

}  // namespace scene
