#pragma once
// A button that acts only once it has been held down for holdDuration: a slider fills while the
// pointer is held and runs back when it is let go or leaves. A completed hold fires the button's
// click listeners; the button's own tap does not go through here.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/fwd.h"
#include "engine/ui/pointer.h"

class Anim;

class ButtonLongPress : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerLeaveHandler {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Slider> progressSlider;  // value 0..1
  float holdDuration = 2;
  float returnDuration = 0.5f;
  engine::Ease easy = engine::Ease::OutCubic;
  engine::Ref<Anim> comptiteAnim;
  engine::Event<> onAllComplete;
  engine::TweenHandle progressTweener;

  void OnEdit() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerLeave(const engine::PointerEventData& e) override;

 private:
  void Release();
  void AnimateSliderBack();
  void Complite();

  bool hasTweener_ = false;  // a handle cannot tell "never set" from "finished"
};
