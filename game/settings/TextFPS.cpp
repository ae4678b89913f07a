#include "game/settings/TextFPS.h"

#include <string>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void TextFPS::Update() {
  double now = engine::Time::realtimeSinceStartup();
  if (now <= _timer) return;
  // The real length of the last frame, not the clamped one the simulation steps with, so a
  // stalled frame shows as a low rate.
  double frame = engine::Time::realDeltaTime();
  // A frame of no measurable length has no finite rate: keep the last number and try again on
  // the next frame.
  if (!(frame > 0)) return;
  if (_fpsText) _fpsText->text = std::to_string(static_cast<int>(1.0 / frame));
  _timer = static_cast<float>(now + _hudRefreshRate);
}
