/*
 * Sets the engine's screen-sleep timeout to never, once, when the component starts.
 */
#include "game/store/NeverSleep.h"

#include "engine/runtime/engine.h"
#include "engine/platform/screen_sleep.h"

void NeverSleep::Start() {
  engine::ScreenSleepOf(scene().engine()).SetSleepTimeout(engine::ScreenSleep::kNeverSleep);
}
