#pragma once
// On a desktop build, reloads the scene whenever the window's size changes, so the layout is
// built again for the new shape. The new scene records the new size. On phones it does nothing.
#include "engine/core/component.h"

class ResizeScreen : public engine::Component {
 public:
  float startScreenWidth = 0;
  float startScreenHeight = 0;

  void Start() override;
  void Update() override;
};
