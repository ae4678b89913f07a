#pragma once
// The build's kind: set on a desktop build. Fixed for a build.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ManPlatform : public engine::Component {
 public:
  static inline engine::Ref<ManPlatform> i;
  bool pc = false;

  void OnCreate() override { i = this; }
};
