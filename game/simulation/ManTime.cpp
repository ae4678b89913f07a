/*
 * Counts pause requests in level: Stop freezes time at scale 0, and the last Continue restores the
 * saved scale.
 */
#include "game/simulation/ManTime.h"

#include "engine/core/time.h"
#include "game/diagnostics/L.h"

void ManTime::Stop() {
  L::O();
  level = level + 1;
  // Only the first Stop saves the scale; a nested one would save 0 and the game would stay frozen.
  if (level == 1) oldScaleTime = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
}

void ManTime::Continue() {
  L::O();
  level = level - 1;
  if (level < 0) {
    level = 0;
    engine::Time::SetTimeScale(oldScaleTime);
  } else if (level == 0) {
    engine::Time::SetTimeScale(oldScaleTime);
  }
}
