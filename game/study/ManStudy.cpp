#include "game/study/ManStudy.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"
#include "game/diagnostics/L.h"
#include "game/localisation/LocalText.h"
#include "game/localisation/ManTranslate.h"
#include "game/settings/ManOption.h"
#include "game/settings/Pref.h"
#include "game/settings/PrefKeys.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "game/study/PopulationChart.h"
#include "game/study/RoundSeed.h"

namespace {

// The order is shared by KindIndex, Counts, the samples, the buttons and the marks, so it must
// change in all of them together. The names are also stored in the records as the winner, so they
// are data and are translated only for display.
constexpr const char* kKindNames[] = {"Rock", "Paper", "Scissors"};

std::string Key(PrefKeys::Key k) { return PrefKeys::Name(k); }

// Compares identity, not names. A null or unknown kind gives -1, which RoundEnded records as a
// draw and the chart takes as no winner.
int KindIndex(const ElementType* kind) {
  if (!kind || !ManElement::i) return -1;
  if (kind == ManElement::i->rockType.get()) return 0;
  if (kind == ManElement::i->paperType.get()) return 1;
  if (kind == ManElement::i->scissorsType.get()) return 2;
  return -1;
}

std::string Seconds(double s) { return LocalText("{} s", {LocalNumber(s, 1)}); }

// A history record's winner (a kind's name, "cut" or "draw") in the current language.
std::string WinnerName(const std::string& winner) {
  if (winner == "cut") return LocalText("Cut");
  return LocalKindName(winner == "draw" ? "" : winner);
}

}  // namespace

void ManStudy::OnCreate() {
  i = this;
  // Subscribed at creation: the first round starts when the round driver starts, maybe before us.
  if (ManGame::i) ManGame::i->onGameStart.Subscribe(*this, [this] { RoundStarted(); });
  if (ManWin::i) {
    ManWin::i->onGameOver.Subscribe(*this, [this] { RoundOver(); });
    ManWin::i->onRoundEnd.Subscribe(*this, [this](engine::Ref<ElementType> w) { RoundEnded(w); });
  }
}

void ManStudy::Start() {
  if (replayButton) replayButton->onClick.Subscribe(*this, [this] { Replay(); });
  for (int k = 0; k < 3; ++k)
    if (predictButtons[k]) predictButtons[k]->onClick.Subscribe(*this, [this, k] { Predict(k); });
  ShowMarks();
  ShowHistory();
  // The card and the history hold text built in code, so both are built again in the new language
  // from stored values.
  if (ManTranslate::i)
    ManTranslate::i->onChangeLanguage.Subscribe(*this, [this] {
      ShowRoundCard();
      ShowHistory();
    });
}

// Where a manager is absent, its fields keep the defaults of RoundSettings.
study::RoundSettings ManStudy::CurrentSettings() const {
  study::RoundSettings s;
  if (ManElement::i) {
    s.count = ManElement::i->count;
    s.areaSize = ManElement::i->areaSize;
  }
  if (ManGame::i) {
    s.speed = ManGame::i->speed;
    s.turningMode = ManGame::i->turningMode;
    s.japaneseMode = ManGame::i->japaneseMode;
  }
  return s;
}

std::array<int, 3> ManStudy::Counts() const {
  std::array<int, 3> c{};
  if (!ManElement::i) return c;
  const engine::Ref<ElementType>* kinds[] = {&ManElement::i->rockType, &ManElement::i->paperType,
                                             &ManElement::i->scissorsType};
  for (int k = 0; k < 3; ++k)
    if (*kinds[k]) c[k] = static_cast<int>((*kinds[k])->list.size());
  return c;
}

// Measured in engine time from the round's start; the prediction window, the samples and the
// recorded duration all use this clock.
double ManStudy::RoundTime() const {
  return ManGame::i ? engine::Time::time() - ManGame::i->roundStartTime : 0.0;
}

void ManStudy::RoundStarted() {
  study::StudyRun& run = study::StudyRunOf(scene().engine());
  number_ = ++run.roundsStarted;
  // A seed left by Replay wins over the derived one. It is cleared straight after, so it serves
  // one round and the next goes back to the run's seed and its own number.
  seed_ = run.nextSeed ? *run.nextSeed
                       : study::DeriveRoundSeed(run.runSeed, static_cast<std::uint64_t>(number_));
  run.nextSeed.reset();
  if (run.nextSettings) {
    // Copied before the reset, because a reference into the optional would no longer be valid
    // after it.
    const study::RoundSettings s = *run.nextSettings;
    run.nextSettings.reset();
    if (ManGame::i) {
      // The modes go in before onUpdate is invoked, since the slider limits set there depend on
      // them; with old limits a replayed value might not fit.
      ManGame::i->japaneseMode = s.japaneseMode;
      ManGame::i->turningMode = s.turningMode;
    }
    if (ManOption::i) {
      ManOption::i->onUpdate.Invoke();  // slider limits follow the extra mode
      ManOption::i->SetSlideElement(ManOption::i->areaSizeSlideElement,
                                    static_cast<float>(s.areaSize));
      ManOption::i->SetSlideElement(ManOption::i->countSlideElement, static_cast<float>(s.count));
      ManOption::i->SetSlideElement(ManOption::i->speedSlideElement, s.speed);
    }
    if (ManElement::i) {
      // Written directly after the sliders, so the round gets the recorded numbers whatever the
      // sliders made of them; speed is treated the same way below.
      ManElement::i->count = s.count;
      ManElement::i->areaSize = s.areaSize;
    }
    if (ManGame::i) ManGame::i->speed = s.speed;
  }
  // The spawn at the end of this frame draws first from the round's own seed.
  scene().engine().random().Seed(seed_);
  StartTask(AlignFixedSteps());
  sampler_.Begin();
  began_ = true;
  // Stays false until Update first sees the round in play, which is when the settings are captured
  // and sampling begins.
  spawned_ = false;
  predicted_ = -1;
  if (liveChart) {
    liveChart->samples.clear();
    liveChart->winner = -1;
  }
  if (liveChartBox) liveChartBox->SetActive(true);
  ShowMarks();
}

engine::Task ManStudy::AlignFixedSteps() {
  // The spawn comes at the end of this frame; the physics steps count from there, so a round
  // plays the same whether it started at a scene load, after a round or from a replay.
  co_await engine::EndOfFrame();
  scene().engine().ResetFixedStepPhase();
}

void ManStudy::Update() {
  // The pictures take taps for a prediction only while one may be made; otherwise a tap goes on
  // to the top bar (which opens the collection browser).
  const bool open = PredictionOpen();
  for (auto& button : predictButtons)
    if (button && button->enabled() != open) button->SetEnabled(open);
  if (!began_ || !ManGame::i || !ManGame::i->roundInPlay || !ManGame::i->gameStart) return;
  if (!spawned_) {
    spawned_ = true;
    // Taken once per round, so a slider moved during play doesn't change what the history and a
    // replay say about it.
    settings_ = CurrentSettings();  // the values the spawn used
  }
  // The sampler adds an entry only when a sample time is reached, so the chart's copy is renewed
  // only when the list has grown.
  const std::size_t before = sampler_.samples().size();
  sampler_.Observe(RoundTime(), Counts());
  if (liveChart && sampler_.samples().size() != before) liveChart->samples = sampler_.samples();
}

// Has to run before RoundEnded, which copies the samples to the chart and clears began_;
// afterwards the final counts would be left out.
void ManStudy::RoundOver() {
  // The elements are still there: the round's last counts.
  if (began_ && spawned_) sampler_.Finish(Counts());
}

void ManStudy::RoundEnded(engine::Ref<ElementType> winner) {
  if (!began_) return;
  began_ = false;
  study::StudyRun& run = study::StudyRunOf(scene().engine());
  study::RoundRecord r;
  r.number = number_;
  r.seed = seed_;
  const study::RoundSettings s = spawned_ ? settings_ : CurrentSettings();
  r.count = s.count;
  r.areaSize = s.areaSize;
  r.speed = s.speed;
  r.turningMode = s.turningMode;
  r.japaneseMode = s.japaneseMode;
  const int w = KindIndex(winner.get());
  // Every end without a winner comes from outside (a collection change, a slider release, a
  // turning change): the round was cut short, and the time says how long it lasted.
  r.winner = w >= 0 ? kKindNames[w] : "cut";
  r.time = std::round(RoundTime() * 1000) / 1000;  // the history keeps milliseconds
  r.largest = sampler_.largest();
  r.runSeed = run.runSeed;  // a run of its own: a batch names its shard when it gathers the rounds
  run.history.push_back(r);
  if (!run.keepEveryRound && run.history.size() > static_cast<std::size_t>(kHistoryShown))
    run.history.erase(run.history.begin());
  WriteHistory();

  if (chart) {
    chart->samples = sampler_.samples();
    chart->winner = w;
  }
  if (liveChartBox) liveChartBox->SetActive(false);  // the game-over panel shows the round now
  cardNumber_ = r.number;
  cardSeed_ = r.seed;
  cardPick_ = predicted_;
  if (predicted_ >= 0) {
    study::PredictionScore score = LoadScore();
    cardResult_ =
        study::ScorePrediction(score, kKindNames[predicted_], w >= 0 ? kKindNames[w] : "");
    if (cardResult_ != study::PredictionResult::Draw) SaveScore(score);
  }
  ShowRoundCard();
  ShowHistory();
}

void ManStudy::ShowRoundCard() {
  if (cardNumber_ == 0) return;  // no round has ended yet
  if (seedText)
    seedText->text = LocalText("Round {}  \u00B7  seed {}",
                               {std::to_string(cardNumber_), std::to_string(cardSeed_)});
  // Stays empty when no prediction was made, which clears the line left by an earlier round.
  std::string said;
  if (cardPick_ >= 0) {
    const std::string pick = LocalKindName(kKindNames[cardPick_]);
    if (cardResult_ == study::PredictionResult::Right)
      said = LocalText("Your pick {}: right!", {pick});
    if (cardResult_ == study::PredictionResult::Wrong)
      said = LocalText("Your pick {}: wrong", {pick});
    if (cardResult_ == study::PredictionResult::Draw)
      said = LocalText("Your pick {}: a draw scores nothing", {pick});
  }
  if (predictionText) predictionText->text = said;
}

void ManStudy::WriteHistory() {
  study::StudyRun& run = study::StudyRunOf(scene().engine());
  if (run.historyFile.path().empty()) return;
  std::string error;
  if (run.historyFile.Append(run.history, &error)) return;
  if (!run.historyFailed) L::E(error);
  run.historyFailed = true;
}

void ManStudy::Replay() {
  study::StudyRun& run = study::StudyRunOf(scene().engine());
  if (run.history.empty() || !ManGame::i) return;
  // A copy: ending the round in play adds its own row.
  const study::RoundRecord last = run.history.back();
  // At any time: a round in play ends without a winner, as a switch of collection ends one.
  if (ManGame::i->roundInPlay && ManWin::i) ManWin::i->Win(engine::Ref<ElementType>());
  run.nextSeed = static_cast<std::uint32_t>(last.seed);
  run.nextSettings = study::RoundSettings{last.count, last.areaSize, last.speed, last.turningMode,
                                          last.japaneseMode};
  L::O("replay of round " + std::to_string(last.number) + ", seed " + std::to_string(last.seed));
  StartTask(StartReplay());
}

engine::Task ManStudy::StartReplay() {
  // Started from within a frame, as the delay after a round starts the next one, whether the
  // request came from a tap (in a frame) or a key (between frames): the round's clock then counts
  // the same frames.
  co_await engine::NextFrame();
  // Checked again because another round may have begun during the wait; that one has already taken
  // the stored seed and settings in RoundStarted.
  if (ManGame::i && !ManGame::i->roundInPlay)
    ManGame::i->GameStart();  // supersedes the pending start
}

bool ManStudy::PredictionOpen() const {
  // The end is exclusive: with a window of 3 seconds, 2.99 is still open and 3.0 is closed.
  return began_ && ManGame::i && ManGame::i->roundInPlay && RoundTime() < predictWindow;
}

void ManStudy::Predict(int k) {
  // The window is tested here too, as a call need not come from a button that Update has switched
  // off. While it is open, a later pick replaces the earlier one.
  if (k < 0 || k > 2 || !PredictionOpen()) return;
  predicted_ = k;
  ShowMarks();
}

void ManStudy::ShowMarks() {
  // With predicted_ at -1 no index matches, so all marks are hidden.
  for (int k = 0; k < 3; ++k)
    if (predictMarks[k]) predictMarks[k]->SetActive(k == predicted_);
}

study::PredictionScore ManStudy::LoadScore() {
  study::PredictionScore s;
  s.right = Pref::GetInt(Key(PrefKeys::Key::predictRightInt));
  s.scored = Pref::GetInt(Key(PrefKeys::Key::predictScoredInt));
  s.streak = Pref::GetInt(Key(PrefKeys::Key::predictStreakInt));
  s.bestStreak = Pref::GetInt(Key(PrefKeys::Key::predictBestStreakInt));
  return s;
}

// Writes the four values that LoadScore reads, under the same keys; a field added to one needs
// adding to the other.
void ManStudy::SaveScore(const study::PredictionScore& s) {
  Pref::SetInt(Key(PrefKeys::Key::predictRightInt), s.right);
  Pref::SetInt(Key(PrefKeys::Key::predictScoredInt), s.scored);
  Pref::SetInt(Key(PrefKeys::Key::predictStreakInt), s.streak);
  Pref::SetInt(Key(PrefKeys::Key::predictBestStreakInt), s.bestStreak);
}

void ManStudy::ShowHistory() {
  if (predictionStatsText) {
    study::PredictionScore s = LoadScore();
    predictionStatsText->text =
        s.scored > 0 ? LocalText("Predictions: {} of {} right ({}%), best streak {}",
                                 {std::to_string(s.right), std::to_string(s.scored),
                                  LocalNumber(100 * s.Accuracy(), 0), std::to_string(s.bestStreak)})
                     : LocalText("Predictions: none scored yet");
  }
  // The head is one text in the table, its column names two spaces apart in every language.
  std::string head = LocalText("round  winner  time  largest R/P/S  seed  count/area");
  for (std::size_t column = 0; column < kHistoryColumns; ++column) {
    std::size_t end = head.find("  ");
    if (historyHead[column]) historyHead[column]->text = head.substr(0, end);
    head = end == std::string::npos ? std::string() : head.substr(end + 2);
  }
  const auto& history = study::StudyRunOf(scene().engine()).history;
  if (historyEmptyText)
    historyEmptyText->text = history.empty() ? LocalText("No round has ended yet.") : "";
  for (std::size_t row = 0; row < historyRows.size(); ++row) {
    std::array<std::string, kHistoryColumns> cells;
    if (row < history.size()) {
      const study::RoundRecord& r = history[history.size() - 1 - row];
      cells = {"#" + std::to_string(r.number),
               WinnerName(r.winner),
               Seconds(r.time),
               std::to_string(r.largest[0]) + "/" + std::to_string(r.largest[1]) + "/" +
                   std::to_string(r.largest[2]),
               std::to_string(r.seed),
               std::to_string(r.count) + "/" + std::to_string(r.areaSize)};
    }
    for (std::size_t column = 0; column < kHistoryColumns; ++column)
      if (historyRows[row][column]) historyRows[row][column]->text = cells[column];
  }
}
