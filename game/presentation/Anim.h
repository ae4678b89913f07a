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
  engine::Ref<Holder> holder;
  engine::Vec3 instantScale{0, 0, 0};
  bool unscaledTime = true;
  bool activeStart = true;

  float startDur = 0.314f;
  float startDelay = 0;
  engine::Vec3 startScale{1, 1, 1};
  engine::Ease startEase = engine::Ease::InOutExpo;
  engine::TweenHandle startTween;
  engine::Event<> onAnimStartComplite;

  float liveDur = 0;  // one half-cycle of the pulse; 0 or less: no pulse
  engine::Vec3 liveScale{0, 0, 0};
  engine::Ease liveEase = engine::Ease::InOutExpo;
  engine::TweenHandle liveTween;
  engine::Event<> onAnimLiveComplite;

  bool activeEnd = false;
  bool destroy = false;
  float endDur = 0.314f;
  engine::Vec3 endScale{0, 0, 0};
  float endFade = 0;     // only exactly 0 switches the object off at the end
  float endWaitDur = 0;  // non-zero also suppresses the pulse after the start
  engine::Ease endEase = engine::Ease::InOutExpo;
  engine::TweenHandle endTween;
  engine::Event<> onAnimEndComplite;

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
