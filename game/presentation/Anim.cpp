#include "game/presentation/Anim.h"

#include "engine/core/object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "game/Holder.h"

namespace {
// The group's opacity from where it is now to `end`.
engine::TweenHandle Fade(engine::CanvasGroup& cg, float end, float duration) {
  return engine::TweensOf()
      .To([&cg] { return cg.alpha; }, [&cg](float a) { cg.alpha = a; }, end, duration)
      .SetAlive(cg.life());
}

void Kill(engine::TweenHandle& handle) {
  if (handle.IsActive()) handle.Kill();
}
}  // namespace

const AnimSettings& Anim::Defaults() {
  static const AnimSettings defaults;
  return defaults;
}

Anim::~Anim() {
  if (ownSettings_) delete settings_;
}

AnimSettings& Anim::edit() {
  if (!ownSettings_) {
    settings_ = new AnimSettings(*settings_);
    ownSettings_ = true;
  }
  return const_cast<AnimSettings&>(*settings_);
}

void Anim::Share(const AnimSettings& shared) {
  if (ownSettings_) delete settings_;
  ownSettings_ = false;
  settings_ = &shared;
}

Anim::Events& Anim::events() {
  if (!events_) events_ = std::make_unique<Events>();
  return *events_;
}

void Anim::Notify(engine::Event<> Events::*phase) {
  if (events_) (events_.get()->*phase).Invoke();
}

void Anim::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void Anim::OnEnable() {
  KillAll();
  if (settings_->activeStart) AnimStart();
}

void Anim::OnDisable() {
  KillAll();
  StopAllTasks();
}

void Anim::KillAll() {
  Kill(startTween);
  Kill(liveTween);
  Kill(endTween);
}

void Anim::Activate(bool enable) {
  if (enable)
    AnimStart();
  else
    AnimEnd();
}

void Anim::AnimStart() {
  if (!holder || !holder->obj) return;
  // Switching an object on that is off runs OnEnable, which may play a start of its own; the
  // kill below replaces it, so one start is seen.
  holder->obj->SetActive(true);
  if (!holder || !holder->tr) return;
  holder->tr->SetLocalScale(settings_->instantScale);
  Kill(startTween);
  // A start supersedes an end still under way: left running, the end's completion would switch
  // off the object that was just asked to show (a round that ends in the frame it starts would
  // leave the game-over panel hidden).
  Kill(endTween);
  engine::Ref<Anim> self(this);
  startTween = engine::TweenScale(*holder->tr, settings_->startScale, settings_->startDur)
                   .SetUpdate(settings_->unscaledTime)
                   .SetDelay(settings_->startDelay)
                   .SetEase(settings_->startEase)
                   .OnComplete([self] {
                     if (self) self->AnimStartComplete();
                   });
  if (holder->cg) {
    engine::Ref<engine::CanvasGroup> cg = holder->cg;
    cg->alpha = 0;
    Fade(*cg, 1, settings_->startDur)
        .SetUpdate(settings_->unscaledTime)
        .SetDelay(settings_->startDelay)
        .OnComplete([cg, self, endsBefore = endCount_] {
          // When the scale tween ended on the same frame and its handler began an end phase,
          // the group stays non-interactable for that fade-out.
          if (!cg) return;
          if (self && self->endCount_ != endsBefore && self->endTween.IsActive()) return;
          cg->interactable = true;
        });
  }
}

void Anim::AnimStartComplete() {
  if (settings_->liveDur > 0 && settings_->endWaitDur == 0) AnimLive();
  if (settings_->activeEnd) AnimEnd();
  Notify(&Events::start);
}

void Anim::AnimLive() {
  if (!holder || !holder->tr) return;
  Kill(liveTween);
  engine::Ref<Anim> self(this);
  liveTween = engine::TweenScale(*holder->tr, settings_->liveScale, settings_->liveDur)
                  .SetEase(settings_->liveEase)
                  .SetUpdate(settings_->unscaledTime)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .OnComplete([self] {
                    if (self) self->Notify(&Events::live);
                  });
}

void Anim::AnimEnd() {
  Kill(liveTween);
  if (!holder || !holder->tr) return;
  ++endCount_;
  // An earlier end tween is left to finish and run its own handler.
  engine::Ref<Anim> self(this);
  endTween = engine::TweenScale(*holder->tr, settings_->endScale, settings_->endDur)
                 .SetUpdate(settings_->unscaledTime)
                 .SetDelay(settings_->endWaitDur)
                 .SetEase(settings_->endEase)
                 .OnComplete([self] {
                   if (self) self->AnimEndComplete();
                 });
  if (holder->cg) {
    Fade(*holder->cg, settings_->endFade, settings_->endDur)
        .SetUpdate(settings_->unscaledTime)
        .SetDelay(settings_->endWaitDur);
    holder->cg->interactable = false;
  }
}

void Anim::AnimEndComplete() {
  if (!holder || !holder->obj) return;
  if (settings_->destroy)
    holder->obj->Destroy();
  else if (settings_->endFade == 0)
    holder->obj->SetActive(false);
  Notify(&Events::end);
}
