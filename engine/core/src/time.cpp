/*
 * Static accessors over one TimeState reached through a process-wide pointer. Time::Use must
 * install a state before a getter or SetTimeScale runs, and since only the pointer is kept, the
 * state has to outlive its use here.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
TimeState* gTime = nullptr;
TimeState& Current() {
  assert(gTime && "no engine is running");
  return *gTime;
}
}  // namespace

void Time::Use(TimeState* state) { gTime = state; }
float Time::timeScale() { return Current().timeScale; }
// Negative scales are clamped, so -0.5 is stored as 0.
void Time::SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }
float Time::deltaTime() { return Current().deltaTime; }
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
double Time::time() { return Current().time; }
double Time::unscaledTime() { return Current().unscaledTime; }
double Time::realtimeSinceStartup() { return Current().realtimeSinceStartup; }
double Time::realDeltaTime() { return Current().realDeltaTime; }
double Time::shownDeltaTime() { return Current().shownDeltaTime; }
std::uint64_t Time::frameCount() { return Current().frameCount; }

}  // namespace engine
