#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>

#include "app/options.h"
#include "engine/core/log.h"
#include "game/study/RoundRecord.h"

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
  cli.add_option("--history", options.historyPath,
                 "Write every ended round to PATH.csv or PATH.json (after each round and at exit)");
  std::uint32_t replay = 0;
  auto* replayOpt = cli.add_option(
      "--replay", replay, "Start with the round of this seed (as the game-over panel shows it)");
  int batch = 0;
  auto* batchOpt =
      cli.add_option("--batch", batch,
                     "Play N headless rounds over several processes and print their table")
          ->check(CLI::Range(1, 100000000));
  int jobs = 0;
  auto* jobsOpt =
      cli.add_option("--jobs", jobs, "With --batch: the number of processes (default: the cores)")
          ->check(CLI::Range(1, 4096));
  std::string shard;
  auto* shardOpt =
      cli.add_option("--shard", shard, "With --batch: play only the K-th of M equal parts, K/M");
  cli.add_option("--merge", options.merge,
                 "Print the table of the rounds in these history files (shards of a batch)");
  std::string part;
  auto* partOpt =
      cli.add_option("--batch-part", part, "One process of a batch: FIRST:COUNT (used by --batch)")
          ->group("");
  cli.set_version_flag("--version", std::string(RPS_PRODUCT_NAME) + " " + RPS_VERSION);
  CLI11_PARSE(cli, argc, argv);

  if (framesOpt->count()) options.frames = frames;
  if (roundsOpt->count()) {
    options.rounds = rounds;
    options.headless = true;
  }
  options.seedGiven = seedOpt->count() > 0;
  study::HistoryFormat format;
  if (countOpt->count()) options.count = count;
  if (areaOpt->count()) options.area = area;
  if (!ParseAtFrames(clicks, "--click wants NAME@FRAME", options.clicks)) return 2;
  if (!ParseAtFrames(drops, "--drop wants PATH@FRAME", options.drops)) return 2;
  auto usage = [](const std::string& message) {
    std::cerr << message << "\n";
    return 2;
  };
  if (replayOpt->count()) options.replaySeed = replay;
  if (batchOpt->count()) options.batch = batch;
  if (jobsOpt->count()) options.jobs = jobs;
  if (!options.historyPath.empty() && !study::HistoryFormatOf(options.historyPath, &format))
    return usage("--history: the file must end in .csv or .json, got '" + options.historyPath +
                 "'");
  if ((jobsOpt->count() || shardOpt->count()) && !batchOpt->count())
    return usage("--jobs and --shard go with --batch");
  if (shardOpt->count()) {
    int k = 0, m = 0;
    char rest = 0;
    if (std::sscanf(shard.c_str(), "%d/%d%c", &k, &m, &rest) != 2 || m < 1 || k < 1 || k > m)
      return usage("--shard wants K/M with 1 <= K <= M, got '" + shard + "'");
    options.shardIndex = k;
    options.shardCount = m;
  }
  if (batchOpt->count() && (roundsOpt->count() || framesOpt->count() || replayOpt->count() ||
                            !clicks.empty() || !options.screenshotPath.empty()))
    return usage(
        "--batch plays rounds of its own: it goes with no --rounds, --frames, --replay, --click or "
        "--screenshot");
  if (!options.merge.empty() && (batchOpt->count() || options.headless || replayOpt->count()))
    return usage("--merge only reads files: it goes with no --batch, --headless or --replay");
  if (partOpt->count()) {
    int first = 0, count = 0;
    char rest = 0;
    if (std::sscanf(part.c_str(), "%d:%d%c", &first, &count, &rest) != 2 || first < 1 || count < 1)
      return usage("--batch-part wants FIRST:COUNT, both at least 1, got '" + part + "'");
    if (options.historyPath.empty()) return usage("--batch-part needs --history");
    options.batchPart = std::make_pair(first, count);
  }
  if (batchOpt->count() && !options.seedGiven) {
    // The batch's processes must share one seed; say which, so the study can be repeated.
    options.seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) %
        1000000000u;
    options.seedGiven = true;
  }
  static const std::map<std::string, engine::LogLevel> levels = {
      {"info", engine::LogLevel::Info},
      {"warning", engine::LogLevel::Warning},
      {"error", engine::LogLevel::Error}};
  options.logLevel = levels.at(logLevel);
  engine::Log::SetMinLevel(options.logLevel);

  if (!options.merge.empty()) return RunMerge(options);
  if (options.batchPart) return RunBatchPart(options);
  if (options.batch) return RunBatch(options, argv[0]);
  return options.headless ? RunHeadless(options) : RunWindow(options);
}

}  // namespace app
