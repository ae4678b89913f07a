#include "app/fixed_step.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"

namespace app {

int FixedStepClock::Advance(double realSeconds) {
  if (std::isfinite(realSeconds) && realSeconds > 0) owed_ += realSeconds;
  // A hair of slack: a display at exactly 60 Hz owes a frame each time, not now and then none.
  int due = static_cast<int>(std::floor((owed_ + 1e-6) / kFrame));
  if (due > kMaxFramesPerDisplay) {
    owed_ = 0;  // behind: the game slows down rather than catching up later
    return kMaxFramesPerDisplay;
  }
  owed_ = std::max(0.0, owed_ - due * kFrame);
  return due;
}

int FixedStepDriver::Display(double realSeconds) {
  int due = clock_.Advance(realSeconds);
  if (std::isfinite(realSeconds) && realSeconds > 0) unclaimedReal_ += realSeconds;
  if (frameLimit) due = static_cast<int>(std::min<long>(due, std::max(0L, *frameLimit - frames_)));
  auto* render = engine_.FindSystem<engine::RenderSystem>();
  int ran = 0;
  if (due > 0) engine_.SetShownFrameSeconds(unclaimedReal_);
  for (; ran < due && !engine_.quitRequested(); ++ran) {
    for (auto& hook : beforeFrame) hook(frames_);
    if (render) render->SetDrawing(ran == due - 1);
    // Game time moves by whole frames; the real clock (the frame-rate display's) by real time, so
    // a slowed-down game shows its true rate: the displayed frame's real length, shared by the
    // game frames it runs.
    engine_.Frame(FixedStepClock::kFrame, unclaimedReal_ / due);
    for (auto& hook : afterFrame) hook(frames_);
    ++frames_;
  }
  if (ran > 0) {
    unclaimedReal_ = 0;
    ++shown_;
  }
  if (render) {
    render->SetDrawing(true);
    // A display faster than the game shows the last frame again (and keeps the vsync pacing).
    if (ran == 0) render->PresentLast();
  }
  return ran;
}

}  // namespace app
