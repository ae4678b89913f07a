#pragma once
// The optional frame-rate display: created on the main interface canvas when switched on, the
// choice stored and restored at start. At most one display exists.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/settings/PrefKeys.h"

class ManFPS : public engine::Component {
 public:
  static inline engine::Ref<ManFPS> i;

  engine::Template fpsPrefab;  // carries a TextFPS
  engine::Ref<engine::Object> fpsObj;
  PrefKeys::Key prefKey = PrefKeys::Key::none;

  void OnCreate() override { i = this; }
  void Start() override;

  // Stores the choice, then creates or removes the display. The switch's handler.
  void Set(bool isOn);
  void Instantiate(bool isOn);
};
