// The study pieces on their own: history files both ways, prediction scoring, the population
// samples, the chart's lines and the batch table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/draw_list.h"
#include "game/study/BatchTable.h"
#include "game/study/PopulationChart.h"
#include "game/study/PopulationSampler.h"
#include "game/study/Prediction.h"
#include "game/study/RoundRecord.h"

namespace {

using study::RoundRecord;

std::vector<RoundRecord> SomeRounds() {
  return {
      {1, 1392510901u, 30, 10, 2, false, false, "Rock", 34.133, {90, 54, 89}},
      {2, 4294967295u, 150, 30, 0.5f, true, false, "draw", 0.019, {150, 150, 150}},
      {3, 7, 1, 4, 6.25f, false, true, "Scissors", 1234.5, {1, 2, 3}},
      {17, 0, 0, 80, 19.75f, true, true, "Paper", 0, {0, 0, 0}},
      {18, 9, 30, 10, 1, false, false, "cut", 1.7, {30, 30, 30}},
  };
}

TEST(HistoryFile, CsvAndJsonReadBackWhatWasWritten) {
  const auto rounds = SomeRounds();
  std::vector<RoundRecord> fromCsv, fromJson;
  std::string error;
  ASSERT_TRUE(study::FromCsv(study::ToCsv(rounds), &fromCsv, &error)) << error;
  ASSERT_TRUE(study::FromJson(study::ToJson(rounds), &fromJson, &error)) << error;
  EXPECT_EQ(fromCsv, rounds);
  EXPECT_EQ(fromJson, rounds);
  // One header row naming the columns, then a row per round; the JSON objects use the same names.
  EXPECT_EQ(study::ToCsv(rounds).substr(0, 40), "number,seed,count,areaSize,speed,turning");
  EXPECT_NE(study::ToJson(rounds).find("\"largestScissors\": 3"), std::string::npos);
  EXPECT_EQ(study::ToCsv({}), study::ToCsv(rounds).substr(0, study::ToCsv({}).size()));
}

TEST(HistoryFile, FaultyFilesSayWhereAndAddNothing) {
  const std::string header = study::ToCsv({});
  struct Case {
    const char* what;
    std::string text;
    bool json;
    const char* says;
  } cases[] = {
      {"no header", "1,2,3\n", false, "line 1"},
      {"empty", "", false, "no header"},
      {"short row", header + "1,2,3\n", false, "line 2: 3 fields"},
      {"letters for a number", header + "1,x,30,10,2,0,0,Rock,3.0,1,2,3\n", false, "line 2"},
      {"flag other than 0 or 1", header + "1,5,30,10,2,2,0,Rock,3.0,1,2,3\n", false, "line 2"},
      {"unknown winner", header + "1,5,30,10,2,0,0,Lizard,3.0,1,2,3\n", false, "Lizard"},
      {"negative time", header + "1,5,30,10,2,0,0,Rock,-1,1,2,3\n", false, "negative"},
      {"not an array", "{}", true, "not a JSON array"},
      {"missing member", "[{\"number\": 1}]", true, "no \"seed\""},
      {"string for a number",
       study::ToJson({SomeRounds()[0]})
           .replace(study::ToJson({SomeRounds()[0]}).find("\"count\": 30"), 11,
                    "\"count\": \"30\""),
       true, "wrong type"},
  };
  for (const Case& c : cases) {
    std::vector<RoundRecord> out = {SomeRounds()[0]};
    std::string error;
    bool ok = c.json ? study::FromJson(c.text, &out, &error) : study::FromCsv(c.text, &out, &error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out.size(), 1u) << c.what;
  }
}

TEST(HistoryFile, WrittenWholeByExtensionAndRefusedOtherwise) {
  const std::string dir = ::testing::TempDir();
  const auto rounds = SomeRounds();
  for (const char* name : {"h.csv", "h.JSON"}) {
    std::string path = dir + "/" + name, error;
    ASSERT_TRUE(study::WriteHistory(path, rounds, &error)) << error;
    std::vector<RoundRecord> back;
    ASSERT_TRUE(study::ReadHistory(path, &back, &error)) << error;
    EXPECT_EQ(back, rounds) << name;
  }
  std::string error;
  EXPECT_FALSE(study::WriteHistory(dir + "/h.txt", rounds, &error));
  EXPECT_NE(error.find(".csv or .json"), std::string::npos);
  EXPECT_FALSE(study::WriteHistory(dir + "/no/such/folder/h.csv", rounds, &error));
}

TEST(Prediction, RightWrongDrawAndStreaks) {
  struct Step {
    const char* predicted;
    const char* winner;  // "" is a draw
    study::PredictionResult result;
    study::PredictionScore after;  // right, scored, streak, best
  } steps[] = {
      {"Rock", "Rock", study::PredictionResult::Right, {1, 1, 1, 1}},
      {"Paper", "Paper", study::PredictionResult::Right, {2, 2, 2, 2}},
      {"Rock", "", study::PredictionResult::Draw, {2, 2, 2, 2}},  // a draw keeps the streak
      {"", "Rock", study::PredictionResult::None, {2, 2, 2, 2}},  // no guess, no score
      {"Scissors", "Rock", study::PredictionResult::Wrong, {2, 3, 0, 2}},
      {"Rock", "Rock", study::PredictionResult::Right, {3, 4, 1, 2}},
  };
  study::PredictionScore score;
  for (const Step& s : steps) {
    EXPECT_EQ(study::ScorePrediction(score, s.predicted, s.winner), s.result)
        << s.predicted << " " << s.winner;
    EXPECT_EQ(score, s.after) << s.predicted << " " << s.winner;
  }
  EXPECT_DOUBLE_EQ(score.Accuracy(), 0.75);
  EXPECT_EQ(study::PredictionScore{}.Accuracy(), 0);
}

TEST(PopulationSampler, EveryTenthOfASecondOfGameTime) {
  study::PopulationSampler s;
  s.Begin();
  // Frames of 1/60 s at first, then boosted ones of 0.05 s, then one long stall.
  s.Observe(0.0, {10, 10, 10});
  s.Observe(1.0 / 60, {9, 11, 10});
  for (int k = 2; k <= 6; ++k) s.Observe(k / 60.0, {8, 12, 10});  // reaches 0.1 s exactly
  s.Observe(0.15, {0, 20, 10});
  s.Observe(0.20, {0, 25, 5});
  s.Observe(0.52, {0, 30, 0});  // a long frame: 0.3, 0.4 and 0.5 take what it ends on
  using C = study::PopulationSampler::Counts;
  std::vector<C> want = {{10, 10, 10}, {8, 12, 10}, {0, 25, 5}, {0, 30, 0}, {0, 30, 0}, {0, 30, 0}};
  EXPECT_EQ(s.samples(), want);
  EXPECT_EQ(s.largest(), (C{10, 30, 10}));
  s.Finish({0, 30, 0});  // no change: no extra sample
  EXPECT_EQ(s.samples().size(), want.size());
  s.Finish({0, 29, 1});
  EXPECT_EQ(s.samples().back(), (C{0, 29, 1}));
  s.Begin();
  EXPECT_TRUE(s.samples().empty());
  EXPECT_EQ(s.largest(), (C{0, 0, 0}));
}

TEST(PopulationChart, LinesScaleToTheTotalAndTheWinnerIsDrawnLast) {
  PopulationChart chart;
  chart.kindColors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1},
                      engine::Color{0, 0, 1, 1}};
  chart.samples = {{10, 10, 10}, {5, 20, 5}, {0, 30, 0}};
  auto paper = chart.LinePoints(1, {0, 0, 200, 90});
  ASSERT_EQ(paper.size(), 3u);
  EXPECT_FLOAT_EQ(paper[0].x, 0);
  EXPECT_FLOAT_EQ(paper[1].x, 100);
  EXPECT_FLOAT_EQ(paper[2].x, 200);
  EXPECT_FLOAT_EQ(paper[0].y, 30);
  EXPECT_FLOAT_EQ(paper[2].y, 90);
  // Thinned to a few points, a long round still ends at its last sample.
  chart.samples.assign(1001, {30, 0, 0});
  chart.samples.back() = {0, 30, 0};
  chart.maxPoints = 10;
  auto thin = chart.LinePoints(1, {0, 0, 100, 30});
  EXPECT_LE(thin.size(), 12u);
  EXPECT_FLOAT_EQ(thin.back().x, 100);
  EXPECT_FLOAT_EQ(thin.back().y, 30);

  for (int winner : {0, 1, 2}) {
    chart.samples = {{10, 10, 10}, {5, 20, 5}};
    chart.winner = winner;
    engine::DrawList list;
    engine::DrawContext ctx;
    ctx.rect = {0, 0, 200, 90};
    chart.Draw(list, ctx);
    ASSERT_FALSE(list.commands().empty());
    const engine::Color last = list.commands().back().quad.color;
    EXPECT_EQ(last.r, chart.kindColors[winner].r) << winner;
    EXPECT_EQ(last.g, chart.kindColors[winner].g) << winner;
  }
}

TEST(BatchTable, WilsonIntervalsAndTimesWhateverTheOrder) {
  struct Case {
    int wins, rounds;
    double lo, hi;
  } cases[] = {{0, 10, 0.0, 0.2775},
               {5, 10, 0.2366, 0.7634},
               {10, 10, 0.7225, 1.0},
               {700, 2000, 0.3294, 0.3712}};
  for (const Case& c : cases) {
    auto [lo, hi] = study::WilsonInterval(c.wins, c.rounds);
    EXPECT_NEAR(lo, c.lo, 5e-4) << c.wins << "/" << c.rounds;
    EXPECT_NEAR(hi, c.hi, 5e-4) << c.wins << "/" << c.rounds;
  }
  auto rounds = SomeRounds();
  const std::string table = study::FormatBatchTable(rounds);
  std::reverse(rounds.begin(), rounds.end());
  EXPECT_EQ(study::FormatBatchTable(rounds), table);
  // Shares, chi-square and times are of the three decided rounds; the draw of a file written
  // before cut rounds were told apart, and the cut round, stand apart.
  EXPECT_NE(table.find("5 rounds, 3 decided"), std::string::npos) << table;
  EXPECT_NE(table.find("Rock            1   33.3%"), std::string::npos) << table;
  EXPECT_NE(table.find("draws           1\ncut             1\n"), std::string::npos) << table;
  EXPECT_NE(table.find("chi-square 0.00, 2 degrees of freedom, p = 1\n"), std::string::npos)
      << table;
  // Times 0, 34.133, 1234.5: the median is the middle one.
  EXPECT_NE(table.find("mean 422.88 s, median 34.13 s"), std::string::npos) << table;
}

TEST(BatchTable, ChiSquareOfEqualSharesAgainstHandWorkedCounts) {
  struct Case {
    std::array<int, 3> wins;
    double chi2, p;  // worked by hand: sum of (wins - n/3)^2 / (n/3); p = exp(-chi2 / 2)
  } cases[] = {
      {{50, 30, 20}, 14.0, 9.119e-4},  // 277.8 + 11.1 + 177.8 over 33.33
      {{10, 10, 10}, 0.0, 1.0},
      {{0, 0, 9}, 18.0, 1.234e-4},  // (9 + 9 + 36) / 3
      {{670, 700, 630}, 3.70, 0.1572},
      {{0, 0, 0}, 0.0, 1.0},  // nothing decided: nothing against equal shares
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wins[0] << "/" << c.wins[1] << "/" << c.wins[2]);
    const auto [chi2, p] = study::ChiSquareEqualShares(c.wins);
    EXPECT_NEAR(chi2, c.chi2, 5e-3);
    EXPECT_NEAR(p, c.p, c.p * 1e-3);
  }
}

}  // namespace
