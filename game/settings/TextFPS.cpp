#include "game/settings/TextFPS.h"

#include <string>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void TextFPS::Update() {
  double now = engine::Time::realtimeSinceStartup();
  if (now <= _timer) return;
  float frame = engine::Time::unscaledDeltaTime();
  // A frame of no measurable length has no finite rate: keep the last number and try again on
  // the next frame.
  if (!(frame > 0)) return;
  if (_fpsText) _fpsText->text = std::to_string(static_cast<int>(1.0f / frame));
  _timer = static_cast<float>(now + _hudRefreshRate);
}
