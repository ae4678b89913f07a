#include "app/study_host.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/study/ManStudy.h"
#include "game/study/StudyRun.h"

namespace app {

void SetUpStudy(engine::Engine& engine, const Options& options, std::uint64_t runSeed) {
  study::StudyRun& run = study::StudyRunOf(engine);
  run.runSeed = runSeed;
  run.historyFile = study::HistoryFile(options.historyPath);
  run.keepEveryRound = !options.historyPath.empty() || options.batchPart.has_value();
  if (options.replaySeed) run.nextSeed = *options.replaySeed;
  // The replay is added to the rounds of the file it was found in, numbered on from them.
  run.history = options.earlierRounds;
  for (const study::RoundRecord& r : options.earlierRounds)
    run.roundsStarted = std::max(run.roundsStarted, r.number);
  // A batch's process numbers its rounds from its first one, so each plays the seed it would have
  // in one long run.
  if (options.batchPart) run.roundsStarted = options.batchPart->first - 1;
}

bool FinishStudy(engine::Engine& engine) {
  study::StudyRun& run = study::StudyRunOf(engine);
  if (run.historyFile.path().empty()) return true;
  // Appended round by round; made whole in one atomic write at the end.
  std::string error;
  if (run.historyFile.Compact(run.history, &error)) return true;
  engine::Log::Error("app | FinishStudy | " + error);
  return false;
}

}  // namespace app
