#pragma once
// Fades an image out, or in from transparent white, when it starts; the scene can replay it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

class Holder;

class Fade : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its img fades
  engine::Ease easy = engine::Ease::InOutBack;
  float dur = 0.5f;
  bool toFade = false;  // true: fade out; false: fade in
  engine::TweenHandle tween;

  void OnEdit() override;
  void Start() override;
  // Plays the kept fade again from its beginning, delay included.
  void Restart();

 private:
  void Action();
};
