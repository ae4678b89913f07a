// The study pieces on their own: history files both ways, prediction scoring, the population
// samples, the chart's lines and the batch table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/render/draw_list.h"
#include "game/study/BatchTable.h"
#include "game/study/PopulationChart.h"
#include "game/study/PopulationSampler.h"
#include "game/study/Prediction.h"
#include "game/study/RoundRecord.h"
#include "game/study/RoundSeed.h"
#include "game/study/ShardCheck.h"

namespace {

using study::RoundRecord;

// Rounds picked for their edges: a seed of 4294967295, the largest 32-bit value, a draw, a cut
// round, a time of 0, and both flags in all four combinations. Only the fourth names its study
// (run seed 5, batch of 40, shard 3 of 3), and its number 30 lies in that shard's rounds 27 to 40.
// The other four leave those fields at their defaults, so both kinds pass through each test that
// uses this list.
std::vector<RoundRecord> SomeRounds() {
  return {
      {1, 1392510901u, 30, 10, 2, false, false, "Rock", 34.133, {90, 54, 89}},
      {2, 4294967295u, 150, 30, 0.5f, true, false, "draw", 0.019, {150, 150, 150}},
      {3, 7, 1, 4, 6.25f, false, true, "Scissors", 1234.5, {1, 2, 3}},
      {30, 1, 100000, 800, 20, true, true, "Paper", 0, {0, 0, 300000}, 5, 40, 3, 3},
      {18, 9, 30, 10, 1, false, false, "cut", 1.7, {30, 30, 30}},
  };
}

TEST(HistoryFile, CsvAndJsonReadBackWhatWasWritten) {
  const auto rounds = SomeRounds();
  std::vector<RoundRecord> fromCsv, fromJson;
  std::string error;
  ASSERT_TRUE(study::FromCsv(study::ToCsv(rounds), &fromCsv, &error)) << error;
  ASSERT_TRUE(study::FromJson(study::ToJson(rounds), &fromJson, &error)) << error;
  // Equality covers whole records, so a field that a writer drops or a reader misplaces shows up
  // here, as would a time that lost its decimals.
  EXPECT_EQ(fromCsv, rounds);
  EXPECT_EQ(fromJson, rounds);
  // One header row naming the columns, then a row per round; the JSON objects use the same names.
  EXPECT_EQ(study::ToCsv(rounds).substr(0, 40), "number,seed,count,areaSize,speed,turning");
  // The 3 is the third round's last count. The comma after it shows that more members follow,
  // those that name the study.
  EXPECT_NE(study::ToJson(rounds).find("\"largestScissors\":3,"), std::string::npos);
  // An empty history still gives the header row, and the tests below use that to get a header to
  // build on.
  EXPECT_EQ(study::ToCsv({}), study::ToCsv(rounds).substr(0, study::ToCsv({}).size()));
}

TEST(HistoryFile, FaultyFilesSayWhereAndAddNothing) {
  const std::string header = study::ToCsv({});
  // A row with all sixteen fields, ending in run seed 7, batch 0, shard 1 of 1. The cut case drops
  // its last two characters, the final 1 and the newline.
  const std::string row = "1,5,30,10,2,0,0,Rock,3.000,1,2,3,7,0,1,1\n";
  // Just one round, so that each member name occurs once and the search below can't land in
  // another object.
  const std::string json = study::ToJson({SomeRounds()[0]});
  // The first round's JSON with one member's value replaced.
  auto member = [&](const std::string& name, const std::string& value) {
    std::string text = json;
    // The added 3 stands for the two quotes and the colon around the name, which puts the position
    // on the first character of the value.
    const std::size_t at = text.find("\"" + name + "\":") + name.size() + 3;
    // The old value ends at the next comma or closing brace, which holds because the members
    // replaced here are plain numbers. The new text goes in raw, so it can also carry a second
    // member, as in the case that gives count twice.
    return text.replace(at, text.find_first_of(",}", at) - at, value);
  };
  // The numbers sit just past a limit where a careless narrowing would hide the fault: 4294967297
  // is 2^32+1 and would become 1, a valid round number. In the shard case, shard 1 of 4 in a batch
  // of 40 holds rounds 1 to 10, so round 11 can't belong to it.
  struct Case {
    const char* what;
    std::string text;
    bool json;
    const char* says;
  } cases[] = {
      {"no header", "1,2,3\n", false, "line 1"},
      {"empty", "", false, "no header"},
      {"short row", header + "1,2,3\n", false, "line 2: 3 fields"},
      {"letters for a number", header + "1,x,30,10,2,0,0,Rock,3.0,1,2,3,7,0,1,1\n", false,
       "line 2"},
      {"flag other than 0 or 1", header + "1,5,30,10,2,2,0,Rock,3.0,1,2,3,7,0,1,1\n", false,
       "line 2"},
      {"unknown winner", header + "1,5,30,10,2,0,0,Lizard,3.0,1,2,3,7,0,1,1\n", false, "Lizard"},
      {"negative time", header + "1,5,30,10,2,0,0,Rock,-1,1,2,3,7,0,1,1\n", false, "time"},
      {"cut in its last number", header + row.substr(0, row.size() - 2), false, "was cut"},
      {"number past 32 bits", header + "4294967297,5,30,10,2,0,0,Rock,3,1,2,3,7,0,1,1\n", false,
       "number is out of range"},
      {"seed past 32 bits", header + "1,4294967296,30,10,2,0,0,Rock,3,1,2,3,7,0,1,1\n", false,
       "seed"},
      {"area -1", header + "1,5,30,-1,2,0,0,Rock,3,1,2,3,7,0,1,1\n", false, "areaSize"},
      {"speed 0", header + "1,5,30,10,0,0,0,Rock,3,1,2,3,7,0,1,1\n", false, "speed"},
      {"speed as hex", header + "1,5,30,10,0x2,0,0,Rock,3,1,2,3,7,0,1,1\n", false, "line 2"},
      {"round beyond its shard", header + "11,5,30,10,2,0,0,Rock,3,1,2,3,7,40,1,4\n", false,
       "rounds 1 to 10"},
      {"shard 3 of 2", header + "1,5,30,10,2,0,0,Rock,3,1,2,3,7,40,3,2\n", false, "shard"},
      {"not an array", "{}", true, "not a JSON array"},
      {"cut", json.substr(0, json.size() - 4), true, "not JSON"},
      {"missing member", "[{\"number\": 1}]", true, "no \"seed\""},
      {"string for a number", member("count", "\"30\""), true, "wrong type"},
      {"number 2^32+1", member("number", "4294967297"), true, "number is out of range"},
      {"number 2^64-1", member("number", "18446744073709551615"), true, "number is out of range"},
      {"count 2^63", member("count", "9223372036854775808"), true, "count is out of range"},
      {"seed 2^32", member("seed", "4294967296"), true, "seed is out of range"},
      {"negative seed", member("seed", "-1"), true, "wrong type"},
      {"speed -3.5", member("speed", "-3.5"), true, "speed"},
      {"time 9.2e18", member("time", "9.2e18"), true, "time"},
      {"a member twice", member("count", "30,\"count\":30"), true, "twice"},
      {"a nested value", member("time", "[3]"), true, "holds an array"},
      {"half the study",
       member("runSeed", "7}").substr(0, member("runSeed", "7}").find(",\"batch\"")) + "}]", true,
       "but not all"},
  };
  for (const Case& c : cases) {
    // The list starts with one round already in it, so the size check catches both a reader that
    // adds part of a faulty file and one that clears what the caller had.
    std::vector<RoundRecord> out = {SomeRounds()[0]};
    std::string error;
    bool ok = c.json ? study::FromJson(c.text, &out, &error) : study::FromCsv(c.text, &out, &error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out.size(), 1u) << c.what;
  }
}

// These texts have the twelve columns up to the largest counts and nothing about a study. The JSON
// also has spaces after its colons and commas, so the reader must not depend on the exact spacing.
TEST(HistoryFile, FilesWrittenBeforeRowsNamedTheirStudyAreStillRead) {
  const std::string csv =
      "number,seed,count,areaSize,speed,turningMode,japaneseMode,winner,time,largestRock,"
      "largestPaper,largestScissors\n1,5,30,10,2,0,0,Rock,3.000,1,2,3\n";
  const std::string json =
      R"([{"number": 1, "seed": 5, "count": 30, "areaSize": 10, "speed": 2, "turningMode": false,)"
      R"( "japaneseMode": false, "winner": "Rock", "time": 3.0, "largestRock": 1,)"
      R"( "largestPaper": 2, "largestScissors": 3}])";
  for (const std::string& text : {csv, json}) {
    std::vector<RoundRecord> out;
    std::string error;
    // The opening bracket tells the JSON text from the CSV one, so both go through the same
    // checks.
    ASSERT_TRUE(text[0] == '[' ? study::FromJson(text, &out, &error)
                               : study::FromCsv(text, &out, &error))
        << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].seed, 5u);
    // A shard count of 0 marks a round whose study is unknown. The shard tests below use the same
    // mark for their old files.
    EXPECT_EQ(out[0].shardCount, 0) << "its study is not known";
  }
}

TEST(HistoryFile, WrittenWholeByExtensionAndRefusedOtherwise) {
  const std::string dir = ::testing::TempDir();
  const auto rounds = SomeRounds();
  // The capitals in the second name show that the extension is matched whatever its case.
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
  // A folder that doesn't exist makes the write fail with a false result; it is not created on the
  // way.
  EXPECT_FALSE(study::WriteHistory(dir + "/no/such/folder/h.csv", rounds, &error));
}

// A run's history grows by appending: the file keeps its identity and holds every round so far,
// byte for byte what a whole write gives; a file changed behind the run's back is made whole.
TEST(HistoryFile, AppendedRoundByRoundAndMadeWholeWhenChanged) {
  const std::string dir = ::testing::TempDir();
  const auto rounds = SomeRounds();
  for (const char* name : {"grow.csv", "grow.json"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    // The temporary folder can outlive a test run, and a file left there would make the first
    // append start from old content.
    std::filesystem::remove(path);
    study::HistoryFile file(path);
    std::string error;
    std::vector<RoundRecord> so_far;
    std::uintmax_t inode = 0;
    for (const RoundRecord& r : rounds) {
      so_far.push_back(r);
      // Append is given the whole history so far, not just the new round. That is what lets it
      // write everything again when the file on disk no longer fits.
      ASSERT_TRUE(file.Append(so_far, &error)) << error;
      std::vector<RoundRecord> back;
      ASSERT_TRUE(study::ReadHistory(path, &back, &error)) << error;
      EXPECT_EQ(back, so_far);
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      // The first append creates the file, so there is no earlier inode to compare. From the
      // second on, a changed inode would mean that a new file had taken the old one's place.
      if (so_far.size() > 1) {
        EXPECT_EQ(info.st_ino, inode) << "appended, not replaced";
      }
      inode = info.st_ino;
    }
    ASSERT_TRUE(study::WriteHistory(dir + "/whole-" + name, rounds, &error));
    std::ifstream a(path), b(dir + "/whole-" + name);
    // Comparing the bytes is stricter than reading both back, since it also catches differences in
    // spacing or line ends that a reader would accept.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
    // Cut behind the run's back: the next round brings the whole history back.
    std::filesystem::resize_file(path, 10);
    // This repeats round number 1, which a history file accepts: the whole list, duplicate
    // included, is expected back after the file was cut to 10 bytes.
    so_far.push_back(rounds[0]);
    ASSERT_TRUE(file.Append(so_far, &error)) << error;
    std::vector<RoundRecord> back;
    ASSERT_TRUE(study::ReadHistory(path, &back, &error)) << error;
    EXPECT_EQ(back, so_far);
    ASSERT_TRUE(file.Compact(so_far, &error));
  }
}

// A file's name and rounds, as the test makes them.
struct Named {
  std::string path;
  std::vector<RoundRecord> rounds;
};

// Shard K of M of a batch of N rounds, as a batch of that seed and count writes it.
Named Shard(const std::string& path, std::uint64_t seed, int n, int k, int m, int count = 3) {
  Named f{path, {}};
  // Integer division splits the batch without gaps or overlaps, since each shard starts one past
  // the end of the one before. For 40 rounds in 3 shards that gives 1 to 13, 14 to 26 and 27 to
  // 40. With 2 rounds in 3 shards the first runs from 1 to 0 and is empty, which the case with
  // more shards than rounds relies on.
  for (int r = (k - 1) * n / m + 1; r <= k * n / m; ++r)
    f.rounds.push_back({r,
                        study::DeriveRoundSeed(seed, static_cast<std::uint64_t>(r)),
                        count,
                        4,
                        1,
                        false,
                        false,
                        "Rock",
                        2.5,
                        {3, 3, 3},
                        seed,
                        n,
                        k,
                        m});
  return f;
}

// Each case merges some files as a caller would and expects either success or a message with the
// given part. The faults are made by editing sound shards, so each differs from an accepted set in
// one respect.
TEST(ShardCheck, OnlyEveryShardOfOneStudyOnceIsMerged) {
  // Turns a shard into an old file by clearing only the shard count. The run seed and batch stay
  // in the records, yet the case with no study given must still be refused, so a count of 0 has to
  // outweigh them.
  auto legacy = [](Named f) {
    for (RoundRecord& r : f.rounds) r.shardCount = 0;
    return f;
  };
  // Takes the file by value and returns the changed copy. The edits index from 0, so r[2] is round
  // 3 and erasing at begin() + 3 removes round 4, the numbers the messages must name.
  auto edited = [](Named f, const std::function<void(std::vector<RoundRecord>&)>& e) {
    e(f.rounds);
    return f;
  };
  using Given = study::GivenStudy;
  // The given study is what the caller states about seed and batch size, and either may be left
  // out. Old files need it, while for new ones it is checked against what they say, as in the case
  // that gives seed 6 for files of seed 5.
  struct Case {
    const char* what;
    std::vector<Named> files;
    Given given;
    const char* says;  // nullptr: merged
  } cases[] = {
      {"three shards in any order",
       {Shard("c", 5, 40, 3, 3), Shard("a", 5, 40, 1, 3), Shard("b", 5, 40, 2, 3)},
       {},
       nullptr},
      {"more shards than rounds",
       {Shard("a", 5, 2, 1, 3), Shard("b", 5, 2, 2, 3), Shard("c", 5, 2, 3, 3)},
       {},
       nullptr},
      {"another study",
       {Shard("s5", 5, 40, 1, 2), Shard("s99", 99, 40, 2, 2, 30)},
       {},
       "s5 and s99 are of different studies (seed 5, batch of 40, count 3"},
      {"a shard missing",
       {Shard("a", 5, 40, 1, 3), Shard("c", 5, 40, 3, 3)},
       {},
       "shard 2/3 (rounds 14 to 26) is missing"},
      {"a shard twice",
       {Shard("a", 5, 40, 1, 2), Shard("b", 5, 40, 1, 2)},
       {},
       "a and b are both shard 1/2"},
      {"split two ways",
       {Shard("a", 5, 40, 1, 2), Shard("b", 5, 40, 2, 4)},
       {},
       "split the batch differently"},
      {"a round gone",
       {edited(Shard("a", 5, 40, 1, 1), [](auto& r) { r.erase(r.begin() + 3); })},
       {},
       "a lacks 1 of the 40 rounds of shard 1/1 (round 4 first)"},
      {"a foreign seed",
       {edited(Shard("a", 5, 4, 1, 1), [](auto& r) { r[2].seed = 77; })},
       {},
       "round 3 has seed 77"},
      {"other settings within a file",
       {edited(Shard("a", 5, 4, 1, 1), [](auto& r) { r[2].areaSize = 9; })},
       {},
       "a mixes"},
      {"not the seed given", {Shard("a", 5, 4, 1, 1)}, Given{6, std::nullopt}, "not 6"},
      {"old files, no study given",
       {legacy(Shard("a", 5, 4, 1, 1))},
       {},
       "a was written before history files named their study"},
      {"old files with their study",
       {legacy(Shard("a", 5, 6, 1, 2)), legacy(Shard("b", 5, 6, 2, 2))},
       Given{5, 6},
       nullptr},
      {"old files, another seed", {legacy(Shard("a", 5, 6, 1, 1))}, Given{9, 6}, "has seed"},
      {"old files, a part missing",
       {legacy(Shard("a", 5, 6, 1, 2))},
       Given{5, 6},
       "3 of the rounds 1 to 6 are in none of the files (round 4 first)"},
      {"old and new together",
       {legacy(Shard("a", 5, 6, 1, 2)), Shard("b", 5, 6, 2, 2)},
       Given{5, 6},
       nullptr},
      {"a run's own history",
       {edited(Shard("h", 5, 3, 1, 1),
               [](auto& r) {
                 // A batch of 0 marks a run's own history instead of a batch. Its count may change
                 // from round to round, whereas a changed setting inside a batch file is refused
                 // as a mix.
                 for (RoundRecord& x : r)
                   x.batch = 0, x.count = x.number;  // the player moved a slider
               })},
       {},
       nullptr},
      {"two runs of one seed",
       {edited(Shard("h", 5, 3, 1, 1),
               [](auto& r) {
                 // Both files hold rounds 1 to 3 of seed 5 as shard 1/1, so they clash as
                 // duplicates even though neither is a batch.
                 for (auto& x : r) x.batch = 0;
               }),
        edited(Shard("i", 5, 3, 1, 1),
               [](auto& r) {
                 for (auto& x : r) x.batch = 0;
               })},
       {},
       "both shard 1/1"},
  };
  for (const Case& c : cases) {
    std::vector<RoundRecord> all;
    std::vector<study::ShardFile> files;
    for (const Named& f : c.files) {
      // This must come before the insert, because all.size() is then the index of the file's first
      // round in the joined list. A shard without rounds gets a count of 0 and still appears among
      // the files.
      files.push_back({f.path, all.size(), f.rounds.size()});
      all.insert(all.end(), f.rounds.begin(), f.rounds.end());
    }
    std::string error;
    const bool ok = study::CheckShards(all, files, c.given, &error);
    EXPECT_EQ(ok, c.says == nullptr) << c.what << ": " << error;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
  }
}

TEST(Prediction, RightWrongDrawAndStreaks) {
  // The steps build on each other: one score runs through all of them, so each expected score
  // includes the steps above it and their order matters.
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
    // After the wrong guess the score is 2 right of 3 with the streak back at 0, but the best
    // stays 2. The next right guess starts again at 1 and leaves that best alone.
    EXPECT_EQ(score, s.after) << s.predicted << " " << s.winner;
  }
  EXPECT_DOUBLE_EQ(score.Accuracy(), 0.75);
  // With nothing scored the accuracy is 0 and not the result of dividing zero by zero.
  EXPECT_EQ(study::PredictionScore{}.Accuracy(), 0);
}

// Samples belong to fixed tenths of game time, not to frames, so the series has an even spacing
// whatever the frame rate. A frame between two marks adds no sample, and one that passes several
// marks fills each of them.
TEST(PopulationSampler, EveryTenthOfASecondOfGameTime) {
  study::PopulationSampler s;
  s.Begin();
  // Frames of 1/60 s at first, then boosted ones of 0.05 s, then one long stall.
  s.Observe(0.0, {10, 10, 10});
  // This falls between 0 and 0.1 s and leaves no sample, and so does the frame at 0.15 s.
  s.Observe(1.0 / 60, {9, 11, 10});
  for (int k = 2; k <= 6; ++k) s.Observe(k / 60.0, {8, 12, 10});  // reaches 0.1 s exactly
  s.Observe(0.15, {0, 20, 10});
  s.Observe(0.20, {0, 25, 5});
  s.Observe(0.52, {0, 30, 0});  // a long frame: 0.3, 0.4 and 0.5 take what it ends on
  using C = study::PopulationSampler::Counts;
  std::vector<C> want = {{10, 10, 10}, {8, 12, 10}, {0, 25, 5}, {0, 30, 0}, {0, 30, 0}, {0, 30, 0}};
  EXPECT_EQ(s.samples(), want);
  // The largest counts are kept per kind and needn't come from the same moment: 10 rocks are from
  // the start, 30 papers from the last frame.
  EXPECT_EQ(s.largest(), (C{10, 30, 10}));
  s.Finish({0, 30, 0});  // no change: no extra sample
  EXPECT_EQ(s.samples().size(), want.size());
  // The final counts differ from the last sample, so they are added even though no new tenth was
  // reached. The series thus ends on the true result.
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
  // Kind 1 is the second count of each sample. Its 10 of 30 becomes a third of the height, 30 of
  // 90, and 30 of 30 the full 90, while three samples spread over the width give x = 0, 100 and
  // 200.
  auto paper = chart.LinePoints(1, {0, 0, 200, 90});
  ASSERT_EQ(paper.size(), 3u);
  EXPECT_FLOAT_EQ(paper[0].x, 0);
  EXPECT_FLOAT_EQ(paper[1].x, 100);
  EXPECT_FLOAT_EQ(paper[2].x, 200);
  EXPECT_FLOAT_EQ(paper[0].y, 30);
  EXPECT_FLOAT_EQ(paper[2].y, 90);
  // Thinned to a few points, a long round still ends at its last sample.
  chart.samples.assign(1001, {30, 0, 0});
  // Only the last sample has any of kind 1, so a thinned line that skipped it would end at height
  // 0 and not at 30.
  chart.samples.back() = {0, 30, 0};
  chart.maxPoints = 10;
  auto thin = chart.LinePoints(1, {0, 0, 100, 30});
  // The limit is loose by two points, which leaves room for the end point on top of the evenly
  // picked ones.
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
    // Later commands are painted over earlier ones, so the last command's colour tells which line
    // ends up on top.
    const engine::Color last = list.commands().back().quad.color;
    // Red and green are enough to tell the three colours apart: (1, 0), (0, 1) and, for the blue
    // kind, (0, 0).
    EXPECT_EQ(last.r, chart.kindColors[winner].r) << winner;
    EXPECT_EQ(last.g, chart.kindColors[winner].g) << winner;
  }
}

// The bounds are those of 95% intervals. For 0 of 10 the upper one is 1.96^2 / (10 + 1.96^2) =
// 3.84 / 13.84 = 0.2775, so even a kind that never won gets a range above zero, and the bounds
// stay within 0 and 1.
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
  // The table must not depend on the order of the rounds, so the reversed list has to give the
  // same text. The times also arrive unsorted, which the median must cope with.
  std::reverse(rounds.begin(), rounds.end());
  EXPECT_EQ(study::FormatBatchTable(rounds), table);
  // Shares, chi-square and times are of the three decided rounds; the draw of a file written
  // before cut rounds were told apart, and the cut round, stand apart.
  EXPECT_NE(table.find("5 rounds, 3 decided"), std::string::npos) << table;
  // One win each among the three decided rounds gives 33.3%; over all five rounds it would be 20%.
  // The equal wins are also why chi-square is 0 and p is 1 below.
  EXPECT_NE(table.find("Rock            1   33.3%"), std::string::npos) << table;
  EXPECT_NE(table.find("draws           1\ncut             1\n"), std::string::npos) << table;
  EXPECT_NE(table.find("chi-square 0.00, 2 degrees of freedom, p = 1\n"), std::string::npos)
      << table;
  // Times 0, 34.133, 1234.5: the median is the middle one.
  EXPECT_NE(table.find("mean 422.88 s, median 34.13 s"), std::string::npos) << table;
}

// Three shares leave two degrees of freedom, for which the tail probability is simply exp(-chi2 /
// 2). For 670/700/630 the expected share is 666.67, the squared differences add up to about
// 2466.7, and the quotient is 3.70, so p = exp(-1.85) = 0.157.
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
    // The tolerance is a thousandth of the expected p. A fixed one such as 5e-3 would accept 0 in
    // place of 1.234e-4.
    EXPECT_NEAR(p, c.p, c.p * 1e-3);
  }
}

}  // namespace
