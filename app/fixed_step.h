#pragma once
// The window's frame loop, apart from the window: the game runs on fixed 1/60 s frames as the
// headless host does, as many per displayed frame as real time asks for (at most a few, so a slow
// machine slows the game down instead of falling ever further behind), and only the last frame of
// each displayed one is drawn. Input reaches the engine between frames.
#include <functional>
#include <optional>
#include <vector>

#include "engine/runtime/engine.h"

namespace app {

class FixedStepClock {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kMaxFramesPerDisplay = 4;

  // Adds the real time since the last displayed frame; returns the game frames due now. Time past
  // the cap is dropped.
  int Advance(double realSeconds);
  double owed() const { return owed_; }

 private:
  double owed_ = 0;
};

class FixedStepDriver {
 public:
  explicit FixedStepDriver(engine::Engine& engine) : engine_(engine) {}

  // Run before every game frame with its number (0 first): start settings, scripted taps, the
  // screenshot request of the last frame. Hosts add their own.
  std::vector<std::function<void(long frame)>> beforeFrame;
  // Run after every game frame with its number.
  std::vector<std::function<void(long frame)>> afterFrame;
  // No game frame runs from this one on (--frames).
  std::optional<long> frameLimit;

  // One displayed frame after `realSeconds` of real time; returns the game frames it ran.
  int Display(double realSeconds);
  long frames() const { return frames_; }
  // Displayed frames that showed a new game frame: the rate a player sees.
  long shown() const { return shown_; }
  bool done() const { return engine_.quitRequested() || (frameLimit && frames_ >= *frameLimit); }

 private:
  engine::Engine& engine_;
  FixedStepClock clock_;
  long frames_ = 0;
  long shown_ = 0;
  double unclaimedReal_ = 0;  // real time since the last game frame ran
};

}  // namespace app
