#pragma once
// Creates, once per run of the app, the object that survives scene loads (its template carries
// an Immortal); on every later load the surviving copy is already there.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class ManImmortal : public engine::Component {
 public:
  static inline engine::Ref<ManImmortal> i;
  engine::Template immortalPrefab;

  void OnCreate() override;
};
