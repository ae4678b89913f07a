#pragma once
// The appear / pulse / disappear animation of one object: scale tweens of its transform and, when
// it has a canvas group, fades of the group's opacity. By default everything runs in real time,
// so the interface keeps moving while the game is paused.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

class Holder;

// What an animation plays. A crowd's elements all play the same, so they share one set rather
// than each keeping a copy.
struct AnimSettings {
  engine::Vec3 instantScale{0, 0, 0};
  bool unscaledTime = true;
  bool activeStart = true;
  bool activeEnd = false;
  bool destroy = false;

  float startDur = 0.314f;
  float startDelay = 0;
  engine::Vec3 startScale{1, 1, 1};
  engine::Ease startEase = engine::Ease::InOutExpo;

  float liveDur = 0;  // one half-cycle of the pulse; 0 or less: no pulse
  engine::Vec3 liveScale{0, 0, 0};
  engine::Ease liveEase = engine::Ease::InOutExpo;

  float endDur = 0.314f;
  engine::Vec3 endScale{0, 0, 0};
  float endFade = 0;     // only exactly 0 switches the object off at the end
  float endWaitDur = 0;  // non-zero also suppresses the pulse after the start
  engine::Ease endEase = engine::Ease::InOutExpo;
};

class Anim : public engine::Component {
 public:
  // Laid out for size (a crowd has one per element).
  engine::Ref<Holder> holder;
  engine::TweenHandle startTween;
  engine::TweenHandle liveTween;
  engine::TweenHandle endTween;

  ~Anim() override;

  // The phases' ends, for listeners; made on first use (a crowd's elements have none).
  engine::Event<>& onAnimStartComplite() { return events().start; }
  engine::Event<>& onAnimLiveComplite() { return events().live; }
  engine::Event<>& onAnimEndComplite() { return events().end; }

  const AnimSettings& settings() const { return *settings_; }
  // The settings to change: this animation's own, copied from the shared ones on first use.
  AnimSettings& edit();
  // Plays `shared` from now on, which must outlive this animation; changes made with edit()
  // before are dropped.
  void Share(const AnimSettings& shared);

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
  struct Events {
    engine::Event<> start, live, end;
  };
  Events& events();
  // Calls the listeners of one phase's end, if there are any.
  void Notify(engine::Event<> Events::*phase);
  void AnimStartComplete();
  void AnimEndComplete();

  static const AnimSettings& Defaults();

  // End phases begun, so a fade-in can tell whether one began after it (next to the handles:
  // the animation is 96 bytes).
  std::uint32_t endCount_ : 31 = 0;
  // settings_ is this animation's own copy (made by edit()), deleted with it.
  bool ownSettings_ : 1 = false;
  std::unique_ptr<Events> events_;
  const AnimSettings* settings_ = &Defaults();
};
