#pragma once
// What the command line asks for.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<long> frames;  // stop after this many frames
  std::uint64_t seed = 0;      // 0: from the clock
  bool seedGiven = false;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string prefsPath;  // empty: the default place
};

// Runs the game without a window on the headless host; returns the exit code.
int RunHeadless(const Options& options);

}  // namespace app
