#pragma once
// One button of a selection group: while selected it is highlighted and cannot be pressed.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Holder;
class SelectHolder;

class ButtonActive : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // button, img (background) and cg (may be empty)
  engine::Ref<SelectHolder> selectHolder;
  engine::Ref<engine::Outline> outline;  // may be empty
  float canvasGroupAlphaFade = 0.5f;
  engine::Color activeBackColor{1, 1, 1, 1};
  engine::Color unActiveBackColor{1, 1, 1, 1};  // the image's colour at creation

  void OnEdit() override;
  void OnCreate() override;
  void Start() override;
  void Activate(bool active);
};
