#pragma once
// What the command line asks for.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/study/RoundRecord.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<long> frames;   // stop after this many frames
  std::optional<int> rounds;    // headless: stop after this many ended rounds
  std::optional<int> count;     // elements per kind at start, instead of the scene's default
  std::optional<int> area;      // arena size (camera half-height) at start
  std::optional<float> speed;   // the speed setting at start
  std::optional<bool> turning;  // turning mode (true) or sliding (false), for this run
  std::optional<bool> extra;    // the extra mode and its wider ranges, for this run
  std::uint64_t seed = 0;       // 0: from the clock
  bool seedGiven = false;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string prefsPath;       // empty: the default place
  bool prefsInMemory = false;  // no preferences file at all (the processes of a batch)
  std::string screenshotPath;  // a PNG of the last frame, written at exit
  bool debugLines = false;
  // Scripted taps on named interface objects: (object name, frame).
  std::vector<std::pair<std::string, long>> clicks;
  // Scripted wheel turns over named interface objects, to the end of what they scroll.
  std::vector<std::pair<std::string, long>> scrolls;
  std::string language;  // one of the ten names, stored as the player's choice before the start
  // Image files loaded into the collection browser as if picked, once the scene has started.
  std::vector<std::string> imports;
  // Window: files dropped on the window at a frame (path, frame), as real window events.
  std::vector<std::pair<std::string, long>> drops;
  // Where the user collection is kept; empty: the player's data folder.
  std::string userDataPath;
  std::optional<int> resizeDrag;  // window: frames of a scripted edge drag
  // Round studies.
  std::string historyPath;                  // --history: every ended round, CSV or JSON
  std::optional<std::uint32_t> replaySeed;  // --replay: the first round plays this seed
  // --replay with a --history file that holds the round: the file's rounds, kept and added to.
  std::vector<study::RoundRecord> earlierRounds;
  std::optional<int> batch;            // --batch N: N headless rounds over several processes
  std::optional<int> jobs;             // --jobs J: that many processes
  int shardIndex = 1, shardCount = 1;  // --shard K/M: the K-th of M equal parts of the batch
  std::vector<std::string> merge;      // --merge: history files of shards to sum up
  std::optional<std::pair<int, int>> batchPart;  // internal: (first round, rounds) for one process
  int progressFd = -1;  // internal: a batch process writes a byte there for every round it ends
  // Recording.
  std::string recordPath;                         // --record: a video of the run from its start
  std::optional<std::pair<int, int>> recordSize;  // --record-size WxH
  std::optional<int> recordFps;                   // --record-fps 30|60
};

// Runs the game without a window on the headless host; returns the exit code.
int RunHeadless(const Options& options);
// Runs the game in a window; without a display it says so and plays headless.
int RunWindow(const Options& options);
// Plays a batch (or one shard of it) over several processes and prints its table; returns the
// exit code.
int RunBatch(const Options& options, const char* self);
// Prints the table of the rounds in the shards' history files.
int RunMerge(const Options& options);
// One process of a batch: plays its rounds headless into its history file.
int RunBatchPart(const Options& options);

}  // namespace app
