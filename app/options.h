#pragma once
// What the command line asks for.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<long> frames;  // stop after this many frames
  std::optional<int> rounds;   // headless: stop after this many ended rounds
  std::optional<int> count;    // elements per kind at start, instead of the scene's default
  std::optional<int> area;     // arena size (camera half-height) at start
  std::uint64_t seed = 0;      // 0: from the clock
  bool seedGiven = false;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string prefsPath;  // empty: the default place
  std::string screenshotPath;  // a PNG of the last frame, written at exit
  bool debugLines = false;
  // Scripted taps on named interface objects: (object name, frame).
  std::vector<std::pair<std::string, long>> clicks;
  // Image files loaded into the collection browser as if picked, once the scene has started.
  std::vector<std::string> imports;
  // Window: files dropped on the window at a frame (path, frame), as real window events.
  std::vector<std::pair<std::string, long>> drops;
  // Where the user collection is kept; empty: the player's data folder.
  std::string userDataPath;
};

// Runs the game without a window on the headless host; returns the exit code.
int RunHeadless(const Options& options);
// Runs the game in a window; without a display it says so and plays headless.
int RunWindow(const Options& options);

}  // namespace app
