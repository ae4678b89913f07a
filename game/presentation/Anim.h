#pragma once
// The appear / pulse / disappear animation of one object: scale tweens of its transform and, when
// it has a canvas group, fades of the group's opacity. By default everything runs in real time,
// so the interface keeps moving while the game is paused.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

class Holder;

class Anim : public engine::Component {
 public:
  // Laid out for size (a crowd has one per element): the switches together, each event before
  // its tween.
  engine::Ref<Holder> holder;
  engine::Vec3 instantScale{0, 0, 0};
  bool unscaledTime = true;
  bool activeStart = true;
  bool activeEnd = false;
  bool destroy = false;

  float startDur = 0.314f;
  float startDelay = 0;
  engine::Vec3 startScale{1, 1, 1};
  engine::Ease startEase = engine::Ease::InOutExpo;
  engine::Event<> onAnimStartComplite;
  engine::TweenHandle startTween;

  float liveDur = 0;  // one half-cycle of the pulse; 0 or less: no pulse
  engine::Vec3 liveScale{0, 0, 0};
  engine::Ease liveEase = engine::Ease::InOutExpo;
  engine::Event<> onAnimLiveComplite;
  engine::TweenHandle liveTween;

  float endDur = 0.314f;
  engine::Vec3 endScale{0, 0, 0};
  float endFade = 0;     // only exactly 0 switches the object off at the end
  float endWaitDur = 0;  // non-zero also suppresses the pulse after the start
  engine::Ease endEase = engine::Ease::InOutExpo;
  engine::Event<> onAnimEndComplite;
  engine::TweenHandle endTween;

  void OnEdit() override;
  void OnEnable() override;
  void OnDisable() override;

  void AnimStart();
  void AnimLive();
  void AnimEnd();
  void Activate(bool enable);
  // Stops the three stored tweens where they are, without their completion handlers.
  void KillAll();

 private:
  void AnimStartComplete();
  void AnimEndComplete();

  int endCount_ = 0;  // end phases begun, so a fade-in can tell whether one began after it
};
