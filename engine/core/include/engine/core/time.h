#pragma once
// Frame time of the running engine. Real frame time is clamped to 1/3 s; scaled time is that
// times the global time scale and the play speed, which live in the engine and survive scene
// loads.
#include <cstdint>

namespace engine {

struct TimeState {
  float timeScale = 1;
  // The player's fast-forward: scaled time runs at timeScale x playSpeed. Kept apart from the
  // time scale, which the game itself sets (pauses, round starts, boosts), so neither overrides
  // the other.
  float playSpeed = 1;
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;  // real, clamped
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real (clamped) seconds since start
  double realtimeSinceStartup = 0;
  double realDeltaTime = 0;  // real, not clamped: the last frame as it really took
  // Real seconds of the frame last shown on screen. A host that runs several game frames per
  // shown one sets it (Engine::SetShownFrameSeconds); otherwise every frame is shown and it is
  // realDeltaTime.
  double shownDeltaTime = 0;
  std::uint64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;
};

// Static access to the running engine's time, for components.
struct Time {
  // The clock the accessors below read: the running engine's, which it sets while it runs.
  static void Use(TimeState* state);
  static float timeScale();
  static void SetTimeScale(float scale);
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static double realDeltaTime();
  static double shownDeltaTime();
  static std::uint64_t frameCount();
};

}  // namespace engine
