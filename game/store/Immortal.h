#pragma once
// Marks the one object that survives every scene load of a run. Set once, never cleared.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Immortal : public engine::Component {
 public:
  static inline engine::Ref<Immortal> i;

  void OnCreate() override { i = this; }
};
