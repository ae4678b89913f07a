#pragma once
// Development hook: the length of the development row, and a forced win.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class TEST : public engine::Component {
 public:
  static inline engine::Ref<TEST> i;
  int testElementCount = 0;

  void OnCreate() override { i = this; }
  void Action();
};
