#pragma once
// An animated on/off switch: the knob slides between its authored (off) position and the mirror
// of it (on), the background changes colour, both in real time. Every state set through Set is
// reported through onChanged and, when `save` is set, stored under the name of `prefKey`.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/fwd.h"
#include "game/settings/EventBool.h"
#include "game/settings/PrefKeys.h"

class Holder;

class ToggleSlider : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button takes the taps
  engine::Ref<engine::UiImage> checkBackImg;
  engine::Color onBackColor;
  engine::Color offBackColor;  // the background's authored colour, taken at start
  bool isOn = false;
  float dur = 0.2f;
  engine::Ref<engine::Transform> check;  // the knob
  engine::Vec3 checkStartLocalPos;       // the knob's authored (off) position, taken at start
  EventBool onChanged;
  engine::TweenHandle colorTween;
  engine::TweenHandle moveTween;
  bool save = false;
  bool onWhenUnset = false;  // with `save`: the state before anything is stored
  PrefKeys::Key prefKey = PrefKeys::Key::none;

  void OnEdit() override;
  void Start() override;

  // The tap: invert and set.
  void Change();
  // Sets the state, stores it when `save` is set, animates, reports. The same state again
  // replays the animation and the event.
  void Set(bool enable);

 private:
  void MoveEnable(bool enable);
};
