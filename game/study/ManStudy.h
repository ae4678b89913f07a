#pragma once
// The rounds of a run as something to study: each round's own seed, its population over time (the
// chart), the history of ended rounds and its file, the player's prediction of the winner, and a
// replay of the round just ended.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/ui/fwd.h"
#include "game/study/PopulationSampler.h"
#include "game/study/Prediction.h"
#include "game/study/StudyRun.h"

class ElementType;
class PopulationChart;

class ManStudy : public engine::Component {
 public:
  static inline engine::Ref<ManStudy> i;
  static constexpr int kHistoryShown = 50;

  // The game-over panel: the round's chart, its number and seed, the prediction's result, replay.
  engine::Ref<PopulationChart> chart;
  engine::Ref<engine::Text> seedText;
  engine::Ref<engine::Text> predictionText;
  engine::Ref<engine::Button> replayButton;
  // The statistics block's chart of the round in play.
  engine::Ref<PopulationChart> liveChart;
  engine::Ref<engine::Object> liveChartBox;  // shown while a round is in play
  // The top bar: a tap on a kind's picture predicts it; its mark shows the choice.
  std::array<engine::Ref<engine::Button>, 3> predictButtons;
  std::array<engine::Ref<engine::Object>, 3> predictMarks;
  float predictWindow = 3;  // seconds of game time from the round start
  // The History tab: accuracy and best streak, then the last rounds, newest first.
  engine::Ref<engine::Text> predictionStatsText;
  // A table with a cell per column, so the columns line up in every language: round, winner,
  // time, largest populations, seed, count and arena size.
  static constexpr std::size_t kHistoryColumns = 6;
  using HistoryLine = std::array<engine::Ref<engine::Text>, kHistoryColumns>;
  HistoryLine historyHead;
  std::vector<HistoryLine> historyRows;
  engine::Ref<engine::Text> historyEmptyText;  // says that no round has ended yet

  void OnCreate() override;
  void Start() override;
  void Update() override;

  // Plays the round that just ended again from its seed with its settings; only once it ended.
  void Replay();
  // Predicts kind `k` (0 rock, 1 paper, 2 scissors) while the round allows it.
  void Predict(int k);
  bool PredictionOpen() const;
  int predicted() const { return predicted_; }
  // The seed of the round in play (0 before the first).
  std::uint32_t roundSeed() const { return seed_; }
  const study::PopulationSampler& sampler() const { return sampler_; }

  // The stored score of the player's predictions.
  static study::PredictionScore LoadScore();
  static void SaveScore(const study::PredictionScore& score);

 private:
  void RoundStarted();
  void RoundOver();
  void RoundEnded(engine::Ref<ElementType> winner);
  engine::Task AlignFixedSteps();
  engine::Task StartReplay();
  study::RoundSettings CurrentSettings() const;
  std::array<int, 3> Counts() const;
  double RoundTime() const;
  void ShowMarks();
  void ShowHistory();
  void ShowRoundCard();
  void WriteHistory();

  study::PopulationSampler sampler_;
  study::RoundSettings settings_;
  std::uint32_t seed_ = 0;
  int number_ = 0;
  bool began_ = false;
  bool spawned_ = false;
  int predicted_ = -1;
  // What the round card shows: the last ended round, the pick made for it (-1: none) and how the
  // pick scored; kept so the card can be written again in another language.
  int cardNumber_ = 0;
  std::uint64_t cardSeed_ = 0;
  int cardPick_ = -1;
  study::PredictionResult cardResult_ = study::PredictionResult::None;
};
