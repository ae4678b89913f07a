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
      .SetAlive(engine::AliveCheck(cg.life()));
}

void Kill(engine::TweenHandle& handle) {
  if (handle.IsActive()) handle.Kill();
}
}  // namespace

void Anim::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void Anim::OnEnable() {
  KillAll();
  if (activeStart) AnimStart();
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
  holder->tr->SetLocalScale(instantScale);
  Kill(startTween);
  // A start supersedes an end still under way: left running, the end's completion would switch
  // off the object that was just asked to show (a round that ends in the frame it starts would
  // leave the game-over panel hidden).
  Kill(endTween);
  engine::Ref<Anim> self(this);
  startTween = engine::TweenScale(*holder->tr, startScale, startDur)
                   .SetUpdate(unscaledTime)
                   .SetDelay(startDelay)
                   .SetEase(startEase)
                   .OnComplete([self] {
                     if (self) self->AnimStartComplete();
                   });
  if (holder->cg) {
    engine::Ref<engine::CanvasGroup> cg = holder->cg;
    cg->alpha = 0;
    Fade(*cg, 1, startDur)
        .SetUpdate(unscaledTime)
        .SetDelay(startDelay)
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
  if (liveDur > 0 && endWaitDur == 0) AnimLive();
  if (activeEnd) AnimEnd();
  onAnimStartComplite.Invoke();
}

void Anim::AnimLive() {
  if (!holder || !holder->tr) return;
  Kill(liveTween);
  engine::Ref<Anim> self(this);
  liveTween = engine::TweenScale(*holder->tr, liveScale, liveDur)
                  .SetEase(liveEase)
                  .SetUpdate(unscaledTime)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .OnComplete([self] {
                    if (self) self->onAnimLiveComplite.Invoke();
                  });
}

void Anim::AnimEnd() {
  Kill(liveTween);
  if (!holder || !holder->tr) return;
  ++endCount_;
  // An earlier end tween is left to finish and run its own handler.
  engine::Ref<Anim> self(this);
  endTween = engine::TweenScale(*holder->tr, endScale, endDur)
                 .SetUpdate(unscaledTime)
                 .SetDelay(endWaitDur)
                 .SetEase(endEase)
                 .OnComplete([self] {
                   if (self) self->AnimEndComplete();
                 });
  if (holder->cg) {
    Fade(*holder->cg, endFade, endDur).SetUpdate(unscaledTime).SetDelay(endWaitDur);
    holder->cg->interactable = false;
  }
}

void Anim::AnimEndComplete() {
  if (!holder || !holder->obj) return;
  if (destroy)
    holder->obj->Destroy();
  else if (endFade == 0)
    holder->obj->SetActive(false);
  onAnimEndComplite.Invoke();
}
