#pragma once
// A handle on the arena camera; its orthographic half-height is the arena size.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/fwd.h"

class Cam : public engine::Component {
 public:
  static inline engine::Ref<Cam> i;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> camTr;

  void OnCreate() override { i = this; }
  void SetCamOrthoSize(float value);
};
