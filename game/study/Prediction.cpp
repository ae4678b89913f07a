/*
 * Scores one finished round against the player's guess, changing the score only when there is both
 * a guess and a winner.
 */
#include "game/study/Prediction.h"

#include <algorithm>

namespace study {

PredictionResult ScorePrediction(PredictionScore& score, const std::string& predicted,
                                 const std::string& winner) {
  // Tested first, so a draw without a guess gives None, not Draw.
  if (predicted.empty()) return PredictionResult::None;
  if (winner.empty()) return PredictionResult::Draw;
  ++score.scored;
  if (predicted != winner) {
    score.streak = 0;
    return PredictionResult::Wrong;
  }
  ++score.right;
  ++score.streak;
  score.bestStreak = std::max(score.bestStreak, score.streak);
  return PredictionResult::Right;
}

}  // namespace study
