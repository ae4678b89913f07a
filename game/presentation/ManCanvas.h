#pragma once
// Publishes the main interface canvas: interface objects created at run time go under it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "game/Holder.h"

class ManCanvas : public engine::Component {
 public:
  static inline engine::Ref<ManCanvas> i;
  engine::Ref<Holder> holder;
  engine::Ref<engine::Canvas> canvas;

  void OnEdit() override {
    if (!holder) holder = object().GetComponent<Holder>();
    if (!canvas) canvas = object().GetComponent<engine::Canvas>();
  }
  void OnCreate() override { i = this; }
};
