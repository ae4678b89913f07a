#include "game/store/NeverSleep.h"

#include "engine/core/time.h"
#include "engine/platform/screen_sleep.h"
#include "engine/runtime/engine.h"

void NeverSleep::Apply() {
  // Rounds follow one another by themselves, so the game plays whenever its time runs.
  int awake = engine::Time::timeScale() > 0 ? 1 : 0;
  if (awake == awake_) return;
  awake_ = awake;
  engine::ScreenSleepOf(scene().engine())
      .SetSleepTimeout(awake ? engine::ScreenSleep::kNeverSleep
                             : engine::ScreenSleep::kSystemSetting);
}

void NeverSleep::OnDestroy() {
  if (awake_ == 1)
    engine::ScreenSleepOf(scene().engine()).SetSleepTimeout(engine::ScreenSleep::kSystemSetting);
}
