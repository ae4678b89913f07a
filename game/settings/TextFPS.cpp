#include "game/settings/TextFPS.h"

#include <string>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void TextFPS::Update() {
  double now = engine::Time::realtimeSinceStartup();
  if (now <= _timer) return;
  // The real length of the last frame shown on screen, not the clamped game step, so a stalled
  // frame shows as a low rate, and a displayed frame that ran several game frames counts once.
  double frame = engine::Time::shownDeltaTime();
  // A frame of no measurable length has no finite rate: keep the last number and try again on
  // the next frame.
  if (!(frame > 0)) return;
  if (_fpsText) _fpsText->text = std::to_string(static_cast<int>(1.0 / frame));
  _timer = static_cast<float>(now + _hudRefreshRate);
}
