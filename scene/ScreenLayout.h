#pragma once
// Switches the interface between its portrait and landscape layouts as the window's shape
// changes: a wide window gets a reference size of its own, so text keeps a readable size instead
// of shrinking to fit the portrait height. Every frame it lays the arena camera's view on the
// play area, the part of the window the interface leaves free.
#include "engine/core/component.h"

namespace scene {

class ScreenLayout : public engine::Component {
 public:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  bool landscape() const { return landscape_ == 1; }

 private:
  void Apply();
  void ChangeShape(int wide);
  int landscape_ = -1;  // unknown until the first look
};

}  // namespace scene
