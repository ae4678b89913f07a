#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "app/options.h"
#include "engine/core/log.h"

namespace app {
namespace {

// "WHAT@FRAME" values into (what, frame) pairs; a malformed one is reported and fails.
bool ParseAtFrames(const std::vector<std::string>& values, const char* usage,
                   std::vector<std::pair<std::string, long>>& out) {
  for (const std::string& v : values) {
    auto at = v.rfind('@');
    long frame = -1;
    if (at != std::string::npos) {
      try {
        frame = std::stol(v.substr(at + 1));
      } catch (const std::exception&) {
        frame = -1;
      }
    }
    if (at == std::string::npos || at == 0 || frame < 0) {
      std::cerr << usage << ", got '" << v << "'\n";
      return false;
    }
    out.emplace_back(v.substr(0, at), frame);
  }
  return true;
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App cli{std::string(RPS_PRODUCT_NAME) +
               " - a self-playing battle of rock, paper and scissors"};
  Options options;
  std::string logLevel = "info";
  long frames = 0;
  cli.add_flag("--headless", options.headless, "Play without a window");
  auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
  int rounds = 0;
  auto* roundsOpt = cli.add_option("--rounds", rounds, "Headless: play until N rounds have ended")
                        ->check(CLI::PositiveNumber);
  auto* seedOpt = cli.add_option("--seed", options.seed, "Seed of the random generator (same seed, same game)");
  cli.add_option("--log-level", logLevel, "Lowest level of log lines shown")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  cli.add_option("--prefs", options.prefsPath, "Preferences file (default: the user's config folder)");
  cli.add_option("--screenshot", options.screenshotPath, "Write a PNG of the last frame at exit");
  cli.add_flag("--debug-lines", options.debugLines, "Draw the elements' heading lines");
  int count = 0;
  auto* countOpt = cli.add_option("--count", count, "Elements per kind at start")
                       ->check(CLI::Range(0, 100000));
  int area = 0;
  auto* areaOpt = cli.add_option("--area", area, "Arena size at start (half-height, world units)")
                      ->check(CLI::Range(1, 1000));
  std::vector<std::string> clicks;
  cli.add_option("--click", clicks, "Tap the named interface object at a frame: NAME@FRAME (repeatable)");
  cli.add_option("--import", options.imports,
                 "Load an image file into the collection browser (repeatable)");
  std::vector<std::string> drops;
  cli.add_option("--drop", drops,
                 "Window: drop a file on the window at a frame: PATH@FRAME (repeatable)");
  cli.add_option("--user-data", options.userDataPath,
                 "Folder of the user collection (default: the user's data folder)");
  int resizeDrag = 0;
  auto* resizeDragOpt = cli.add_option("--resize-drag", resizeDrag,
                                       "Window: widen the window a little every frame for N frames")
                            ->check(CLI::Range(1, 100000));
  cli.set_version_flag("--version", std::string(RPS_PRODUCT_NAME) + " " + RPS_VERSION);
  CLI11_PARSE(cli, argc, argv);

  if (framesOpt->count()) options.frames = frames;
  if (roundsOpt->count()) {
    options.rounds = rounds;
    options.headless = true;
  }
  options.seedGiven = seedOpt->count() > 0;
  if (countOpt->count()) options.count = count;
  if (resizeDragOpt->count()) options.resizeDrag = resizeDrag;
  if (areaOpt->count()) options.area = area;
  if (!ParseAtFrames(clicks, "--click wants NAME@FRAME", options.clicks)) return 2;
  if (!ParseAtFrames(drops, "--drop wants PATH@FRAME", options.drops)) return 2;
  static const std::map<std::string, engine::LogLevel> levels = {
      {"info", engine::LogLevel::Info},
      {"warning", engine::LogLevel::Warning},
      {"error", engine::LogLevel::Error}};
  options.logLevel = levels.at(logLevel);
  engine::Log::SetMinLevel(options.logLevel);

  return options.headless ? RunHeadless(options) : RunWindow(options);
}

}  // namespace app
