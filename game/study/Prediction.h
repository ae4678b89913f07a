#pragma once
// The player's guess of a round's winner and its score: a right guess adds to the right count and
// the streak, a wrong one ends the streak, a draw scores nothing either way.
#include <string>

namespace study {

struct PredictionScore {
  int right = 0;
  int scored = 0;  // rounds with a guess and a winner
  int streak = 0;
  int bestStreak = 0;

  // Right guesses per scored round, 0 before the first.
  double Accuracy() const { return scored > 0 ? static_cast<double>(right) / scored : 0; }
  bool operator==(const PredictionScore&) const = default;
};

enum class PredictionResult { None, Right, Wrong, Draw };

// `predicted` is a kind's name or empty (no guess); `winner` a kind's name or empty (a draw).
PredictionResult ScorePrediction(PredictionScore& score, const std::string& predicted,
                                 const std::string& winner);

}  // namespace study
