#pragma once
// Nested pause: the game runs again only when every request has been let go.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ManTime : public engine::Component {
 public:
  static inline engine::Ref<ManTime> i;
  float level = 0;
  float oldScaleTime = 1;

  void OnCreate() override { i = this; }
  void Stop();
  void Continue();
};
