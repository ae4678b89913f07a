#pragma once
// What a run keeps across scene loads for its rounds: the run's seed and round count, a replay
// waiting for the next round start, the history of ended rounds and where it is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/fwd.h"
#include "game/study/RoundRecord.h"

namespace study {

// The settings a round is played with (those that change what happens in it).
struct RoundSettings {
  int count = 0;
  int areaSize = 0;
  float speed = 1;
  bool turningMode = false;
  bool japaneseMode = false;
};

struct StudyRun {
  std::uint64_t runSeed = 1;
  int roundsStarted = 0;  // the number of the last round started in this run
  // Set by a replay: the next round start plays this seed (and these settings, when given).
  std::optional<std::uint32_t> nextSeed;
  std::optional<RoundSettings> nextSettings;
  // The ended rounds: all of them while something writes them (a history file, a batch part),
  // else only as many as the History tab shows, so a long run does not grow without end.
  std::vector<RoundRecord> history;
  bool keepEveryRound = false;
  HistoryFile historyFile;     // its path empty: not written
  bool historyFailed = false;  // the write failed once; said once
};

// The engine's one run record, made on first use.
StudyRun& StudyRunOf(engine::Engine& engine);

}  // namespace study
