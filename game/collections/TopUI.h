#pragma once
// The top bar: its animation (played by the round start and end) and the two arrows that step
// through the collections.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Anim;

class TopUI : public engine::Component {
 public:
  static inline engine::Ref<TopUI> i;

  engine::Ref<Anim> topAnim;
  engine::Ref<engine::Button> topButton;  // wired in the scene only
  engine::Ref<engine::Button> lastCollection;
  engine::Ref<engine::Button> nextCollection;

  void OnCreate() override { i = this; }
  void Start() override;
};
