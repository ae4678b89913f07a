#pragma once
// The headless host: the same engine without a window, stepped in fixed frames of 1/60 s on a
// virtual clock, with the seeded generator, so the same seed gives the same run.
#include <cstdint>
#include <functional>

#include "engine/runtime/engine.h"

namespace engine {

class HeadlessHost {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit HeadlessHost(Engine& engine) : engine_(engine) {}

  void Step(int frames = 1) {
    for (int k = 0; k < frames && !engine_.quitRequested(); ++k) engine_.Frame(kFrame);
  }
  // Steps until `done` holds (checked after each frame); false when maxFrames ran out first.
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int k = 0; k < maxFrames; ++k) {
      if (done()) return true;
      engine_.Frame(kFrame);
    }
    return done();
  }
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
};

}  // namespace engine
