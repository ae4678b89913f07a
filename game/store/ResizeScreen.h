#pragma once
// On a desktop build, reloads the scene once the window has taken a new size, so the layout is
// built again for the new shape. It waits until the new size has held for holdSeconds of real
// time: dragging an edge changes the size every frame, and each reload starts the round again.
// The new scene records the new size. On phones it does nothing.
#include "engine/core/component.h"

class ResizeScreen : public engine::Component {
 public:
  float startScreenWidth = 0;
  float startScreenHeight = 0;
  float holdSeconds = 0.3f;

  void Start() override;
  void Update() override;

 private:
  float lastWidth_ = 0, lastHeight_ = 0;  // the size seen last frame
  double heldSince_ = 0;                  // real time since which it has not changed
};
