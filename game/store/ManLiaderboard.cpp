/*
 * Reads the stored best score and the simulations total; the total goes no further, publishing has
 * an empty body, and the two result handlers only write a log line.
 */
#include "game/store/ManLiaderboard.h"

#include "engine/core/log.h"
#include "game/diagnostics/L.h"
#include "game/settings/ManStatistics.h"
#include "game/settings/Pref.h"

int ManLiaderboard::GetMaxScore() {
  int maxScore = Pref::GetInt(prefsYandexScore);
  L::O("maxScore = " + std::to_string(maxScore));
  return maxScore;
}

void ManLiaderboard::SetLeaderboardData() {
  // ManStatistics holds the key of the total, so without it there is nothing to look up.
  if (!ManStatistics::i) return;
  // The total a service would receive; nothing is sent while none is connected.
  [[maybe_unused]] int totalSimulation = Pref::GetInt(ManStatistics::i->totalSimulation);
}

void ManLiaderboard::PublishRecord(int /*value*/) {}

void ManLiaderboard::OnPublishRecordComplete() {
  engine::Log::Info("LEADERBOARD SCOPED: ON PUBLISH RECORD: COMPLETE");
}

void ManLiaderboard::OnPublishRecordError() {
  engine::Log::Info("LEADERBOARD SCOPED: ON PUBLISH RECORD: ERROR");
}
