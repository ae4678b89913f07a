#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "app/desktop.h"
#include "app/options.h"
#include "engine/core/log.h"

namespace app {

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
  std::string iconDir;
  cli.add_option("--write-icons", iconDir,
                 "Write the application icon into a hicolor theme folder and exit");
  cli.set_version_flag("--version", std::string(RPS_PRODUCT_NAME) + " " + RPS_VERSION);
  CLI11_PARSE(cli, argc, argv);

  if (!iconDir.empty()) return WriteIconTheme(iconDir) ? 0 : 1;
  if (framesOpt->count()) options.frames = frames;
  if (roundsOpt->count()) {
    options.rounds = rounds;
    options.headless = true;
  }
  options.seedGiven = seedOpt->count() > 0;
  if (countOpt->count()) options.count = count;
  if (areaOpt->count()) options.area = area;
  for (const std::string& c : clicks) {
    auto at = c.rfind('@');
    long frame = -1;
    if (at != std::string::npos) {
      try {
        frame = std::stol(c.substr(at + 1));
      } catch (const std::exception&) {
        frame = -1;
      }
    }
    if (at == std::string::npos || at == 0 || frame < 0) {
      std::cerr << "--click wants NAME@FRAME, got '" << c << "'\n";
      return 2;
    }
    options.clicks.emplace_back(c.substr(0, at), frame);
  }
  static const std::map<std::string, engine::LogLevel> levels = {
      {"info", engine::LogLevel::Info},
      {"warning", engine::LogLevel::Warning},
      {"error", engine::LogLevel::Error}};
  options.logLevel = levels.at(logLevel);
  engine::Log::SetMinLevel(options.logLevel);

  return options.headless ? RunHeadless(options) : RunWindow(options);
}

}  // namespace app
