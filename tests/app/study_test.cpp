// Rounds as something to study, on the whole game: the window's fixed-step frames play what the
// headless host plays, a replay (in the game or from the command line) plays its round again, and
// a batch gives one table however it is split over processes and shards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/fixed_step.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/scene_bridge.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/headless.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui.h"
#include "game/collections/TopUI.h"
#include "game/settings/TextFPS.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "game/study/ManStudy.h"
#include "game/study/PopulationChart.h"
#include "game/study/StudyRun.h"
#include "scene/game_scene.h"

namespace {

namespace fs = std::filesystem;
using study::RoundRecord;

app::Options SmallRounds(std::uint64_t seed) {
  app::Options o;
  o.headless = true;
  o.seed = seed;
  o.seedGiven = true;
  o.count = 6;
  o.prefsInMemory = true;
  return o;
}

// Everything but the round's number and its study (run, batch, shard), which a replay changes.
void ExpectSameRound(const RoundRecord& a, const RoundRecord& b) {
  RoundRecord x = a, y = b;
  x.number = y.number = 0;
  x.runSeed = y.runSeed = 0;
  x.batch = y.batch = 0;
  x.shardIndex = y.shardIndex = x.shardCount = y.shardCount = 1;
  EXPECT_EQ(x, y) << a.winner << " " << a.time << " / " << b.winner << " " << b.time;
}

class Game {
 public:
  explicit Game(const app::Options& options)
      : options_(options), engine_(app::MakeGameEngine(options, false)) {
    engine_->SetScreenSize(270, 480);
    engine_->LoadScene(scene::kGameSceneIndex);
  }
  engine::Engine& engine() { return *engine_; }
  const std::vector<RoundRecord>& history() { return study::StudyRunOf(*engine_).history; }
  // Headless frames until `rounds` rounds have ended.
  void PlayRounds(std::size_t rounds) {
    engine::HeadlessHost host(*engine_);
    ASSERT_TRUE(host.StepUntil(
        [&] {
          app::ApplyStartSettings(options_);
          return history().size() >= rounds;
        },
        60000));
  }

 private:
  app::Options options_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST(FixedStepWindow, PlaysTheSameRoundsAsHeadless) {
  const app::Options options = SmallRounds(21);
  std::vector<RoundRecord> headless;
  long frames = 0;
  {
    Game g(options);
    g.PlayRounds(2);
    headless = g.history();
    frames = static_cast<long>(g.engine().time().frameCount);
  }
  Game g(options);
  auto& render = g.engine().AddSystem<engine::RenderSystem>(g.engine());
  auto offscreen = std::make_shared<engine::OffscreenRenderer>(270, 480);
  render.SetBackend(offscreen);
  g.engine().FindSystem<app::SceneBridge>()->DrawInterfaceOn(render);
  app::FixedStepDriver driver(g.engine());
  driver.frameLimit = frames;
  driver.beforeFrame.push_back([&](long) { app::ApplyStartSettings(options); });
  // Displays faster and slower than the game, a stall past the cap, and frames with no time.
  const double displays[] = {1.0 / 144, 1.0 / 60, 1.0 / 30, 0.0, 0.5, 1.0 / 75, 1.0 / 20};
  int shown = 0, ranNone = 0;
  while (!driver.done()) {
    int ran = driver.Display(displays[shown++ % 7]);
    ranNone += ran == 0;
    EXPECT_LE(ran, app::FixedStepClock::kMaxFramesPerDisplay);
  }
  EXPECT_GT(ranNone, 0);
  EXPECT_LT(shown, frames);  // some displayed frames ran several game frames
  ASSERT_EQ(g.history().size(), headless.size());
  EXPECT_EQ(g.history(), headless);
}

TEST(FixedStepClock, OwesFramesAndDropsTimePastTheCap) {
  app::FixedStepClock clock;
  EXPECT_EQ(clock.Advance(1.0 / 120), 0);
  EXPECT_EQ(clock.Advance(1.0 / 120), 1);
  EXPECT_EQ(clock.Advance(3.0 / 60), 3);
  EXPECT_EQ(clock.Advance(10.0), app::FixedStepClock::kMaxFramesPerDisplay);
  EXPECT_EQ(clock.owed(), 0);  // the stall is not caught up later
  EXPECT_EQ(clock.Advance(-1), 0);
}

// The frame-rate display counts frames shown, not game frames: a display that needs four game
// frames each time shows 15 a second, and one faster than the game shows the game's 60.
TEST(FixedStepWindow, TheFrameRateCountsShownFrames) {
  struct Case {
    double display;
    const char* rate;
    long shown;  // of 120 displays
  };
  for (Case c : {Case{4.0 / 60, "15", 120}, Case{1.0 / 60, "60", 120}, Case{1.0 / 120, "60", 60}}) {
    SCOPED_TRACE(c.rate);
    engine::Engine e;
    engine::Text* text = nullptr;
    e.RegisterScene(0, [&](engine::Scene& s) {
      engine::Object& o = s.CreateObject("FPS");
      text = &o.AddComponent<engine::Text>();
      auto& fps = o.AddComponent<TextFPS>();
      fps._fpsText = text;
      fps._hudRefreshRate = 0;
    });
    e.LoadScene(0);
    app::FixedStepDriver driver(e);
    for (int k = 0; k < 120; ++k) driver.Display(c.display);
    EXPECT_EQ(text->text, c.rate);
    EXPECT_EQ(driver.shown(), c.shown);
  }
}

TEST(RoundCard, ChartSamplesAndHistoryRowsOfTheEndedRounds) {
  Game g(SmallRounds(8));
  g.PlayRounds(2);
  const RoundRecord second = g.history()[1];
  // The round's chart: a sample every 0.1 s of its game time from the spawn (plus the final
  // counts when they changed since), each of all 18 elements, ending with the winner's 18.
  const auto& samples = ManStudy::i->sampler().samples();
  const auto drawn = g.engine().scene().Find("Round Chart")->GetComponent<PopulationChart>();
  EXPECT_EQ(drawn->samples, samples);
  const std::size_t grid = static_cast<std::size_t>(second.time / 0.1);
  EXPECT_GE(samples.size(), grid);
  EXPECT_LE(samples.size(), grid + 2);
  for (const auto& c : samples) EXPECT_EQ(c[0] + c[1] + c[2], 18);
  const int w = second.winner == "Rock" ? 0 : second.winner == "Paper" ? 1 : 2;
  EXPECT_EQ(samples.back()[w], 18);
  EXPECT_EQ(drawn->winner, w);
  EXPECT_EQ(second.largest[w], 18);
  // The History tab, newest first.
  auto row = [&](int k) {
    return g.engine()
        .scene()
        .Find("History Row " + std::to_string(k) + " 1")
        ->GetComponent<engine::Text>()
        ->text;
  };
  EXPECT_EQ(row(1), "#2");
  EXPECT_EQ(row(2), "#1");
  EXPECT_EQ(row(3), "");
  // A round ended from outside half a second in is listed as cut, with the time it lasted.
  engine::HeadlessHost host(g.engine());
  ASSERT_TRUE(host.StepUntil([] { return ManGame::i->roundInPlay && ManGame::i->gameStart; }, 600));
  host.Step(30);
  ManWin::i->Win(nullptr);
  host.Step(1);
  EXPECT_EQ(g.history().back().winner, "cut");
  EXPECT_EQ(row(1), "#3");
  EXPECT_EQ(g.engine().scene().Find("History Row 1 2")->GetComponent<engine::Text>()->text, "Cut");
  EXPECT_EQ(row(2), "#2");
}

TEST(Replay, PlaysTheRoundJustEndedAgainWithItsSettings) {
  Game g(SmallRounds(8));
  g.PlayRounds(2);
  const RoundRecord second = g.history()[1];
  // The player moves the count slider during the game-over panel; the replay keeps the round's.
  ManElement::i->count = 2;
  ManStudy::i->Replay();
  g.PlayRounds(3);
  EXPECT_EQ(g.history()[2].number, 3);
  ExpectSameRound(g.history()[2], second);
  // Once more, now that the round was itself a replay.
  ManStudy::i->Replay();
  g.PlayRounds(4);
  ExpectSameRound(g.history()[3], second);
  // While a round plays: that round ends at once, without a winner, and the last round that had
  // ended before it plays again.
  engine::HeadlessHost host(g.engine());
  ASSERT_TRUE(host.StepUntil([] { return ManGame::i->roundInPlay && ManGame::i->gameStart; }, 600));
  host.Step(30);
  ManStudy::i->Replay();
  EXPECT_FALSE(ManGame::i->roundInPlay);
  g.PlayRounds(6);
  ASSERT_EQ(g.history().size(), 6u);  // the round cut short has its row
  ExpectSameRound(g.history()[5], second);
}

TEST(Replay, FromTheCommandLinePlaysThatSeedFirst) {
  RoundRecord third;
  {
    Game g(SmallRounds(8));
    g.PlayRounds(3);
    third = g.history()[2];
  }
  app::Options o = SmallRounds(99);  // another run's seed: only the first round is given
  o.replaySeed = static_cast<std::uint32_t>(third.seed);
  Game g(o);
  g.PlayRounds(2);
  EXPECT_EQ(g.history()[0].number, 1);
  ExpectSameRound(g.history()[0], third);
  EXPECT_NE(g.history()[1].seed, third.seed);
}

void Tap(engine::Engine& e, const std::string& name) {
  auto p = app::ScreenCentreOf(e, name);
  ASSERT_TRUE(p) << name;
  engine::PointerOf(e).Press(*p);
  engine::PointerOf(e).Release(*p);
}

TEST(Prediction, ATapOnAPictureAsTheRoundStartsIsScoredAtItsEnd) {
  Game g(SmallRounds(8));
  engine::HeadlessHost host(g.engine());
  int barTaps = 0;
  TopUI::i->topButton->onClick.Subscribe([&] { ++barTaps; });
  ASSERT_TRUE(host.StepUntil([] { return ManGame::i->gameStart; }, 10));
  Tap(g.engine(), "Scissors Picture");
  host.Step();
  Tap(g.engine(), "Paper Picture");  // a second tap changes the choice
  host.Step();
  EXPECT_EQ(ManStudy::i->predicted(), 1);
  EXPECT_TRUE(g.engine().scene().Find("Paper Prediction Mark")->activeSelf());
  EXPECT_FALSE(g.engine().scene().Find("Scissors Prediction Mark")->activeSelf());
  EXPECT_EQ(barTaps, 0);
  g.PlayRounds(1);
  const bool right = g.history()[0].winner == "Paper";
  engine::PrefsStore& prefs = g.engine().prefs();
  EXPECT_EQ(prefs.GetInt("predictScoredInt"), 1);
  EXPECT_EQ(prefs.GetInt("predictRightInt"), right ? 1 : 0);
  EXPECT_EQ(prefs.GetInt("predictBestStreakInt"), right ? 1 : 0);
  const std::string said =
      g.engine().scene().Find("Prediction Result")->GetComponent<engine::Text>()->text;
  EXPECT_EQ(said, right ? "Your pick Paper: right!" : "Your pick Paper: wrong");

  // Past the first seconds of the next round a tap predicts nothing and reaches the top bar.
  ASSERT_TRUE(host.StepUntil([] { return ManGame::i->gameStart; }, 400));
  host.Step(static_cast<int>(ManStudy::i->predictWindow * 60) + 5);
  Tap(g.engine(), "Rock Picture");
  host.Step();
  EXPECT_EQ(ManStudy::i->predicted(), -1);
  EXPECT_FALSE(g.engine().scene().Find("Rock Prediction Mark")->activeSelf());
  EXPECT_EQ(barTaps, 1);
}

// The program itself, for the batch's processes.
struct ProgramRun {
  int status;
  std::string out;
};
ProgramRun Program(const std::string& args, const fs::path& dir) {
  fs::path out = dir / "out.txt";
  std::string cmd = "cd " + dir.string() + " && env XDG_CONFIG_HOME=" + (dir / "config").string() +
                    " HOME=" + dir.string() + " " + RPS_BINARY + " " + args + " >" + out.string() +
                    " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// The table without the first line, which says how the rounds were run.
std::string Table(const std::string& out) { return out.substr(out.find('\n') + 1); }

TEST(Batch, SameTableForAnyProcessCountAndForMergedShards) {
  fs::path dir = fs::temp_directory_path() / ("rps-batch-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string batch = "--batch 7 --seed 4 --count 5";
  ProgramRun one = Program(batch + " --jobs 1 --history all.csv", dir);
  ASSERT_EQ(one.status, 0) << one.out;
  EXPECT_NE(one.out.find("7 rounds"), std::string::npos) << one.out;
  ProgramRun three = Program(batch + " --jobs 3", dir);
  ASSERT_EQ(three.status, 0) << three.out;
  EXPECT_EQ(Table(three.out), Table(one.out));

  ProgramRun a = Program(batch + " --shard 1/3 --jobs 2 --history s1.json", dir);
  ProgramRun b = Program(batch + " --shard 2/3 --history s2.csv", dir);
  ProgramRun c = Program(batch + " --shard 3/3 --history s3.csv", dir);
  ASSERT_EQ(a.status + b.status + c.status, 0) << a.out << b.out << c.out;
  ProgramRun merged = Program("--merge s3.csv s1.json s2.csv --history merged.csv", dir);
  ASSERT_EQ(merged.status, 0) << merged.out;
  EXPECT_EQ(Table(merged.out), Table(one.out));
  // The merge writes the file one run of the whole batch writes.
  auto bytes = [&](const char* f) {
    std::ifstream in(dir / f);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes("merged.csv"), bytes("all.csv"));
  // The shards' rounds are the whole batch's rounds, seeds and all.
  std::vector<RoundRecord> all, parts;
  std::string error;
  ASSERT_TRUE(study::ReadHistory((dir / "all.csv").string(), &all, &error)) << error;
  for (const char* f : {"s1.json", "s2.csv", "s3.csv"})
    ASSERT_TRUE(study::ReadHistory((dir / f).string(), &parts, &error)) << error;
  ASSERT_EQ(parts.size(), all.size());
  const int shardOf[7] = {1, 1, 2, 2, 3, 3, 3};  // shard K of 3 plays rounds K*7/3 and before
  for (std::size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(parts[k].shardIndex, shardOf[k]) << "round " << k + 1;
    parts[k].shardIndex = all[k].shardIndex;  // the shards name theirs; the whole batch is 1/1
    parts[k].shardCount = all[k].shardCount;
    EXPECT_EQ(parts[k], all[k]);
  }
  // No preferences file was made: a batch leaves the player's alone, unless it is given one.
  EXPECT_FALSE(fs::exists(dir / "config" / "rps-arena"));
  ProgramRun given = Program(batch + " --jobs 2 --prefs p.json", dir);
  ASSERT_EQ(given.status, 0) << given.out;
  engine::FilePrefsStore prefs{dir / "p.json"};
  int wins[3] = {};
  for (const RoundRecord& r : all)
    for (int k = 0; k < 3; ++k) wins[k] += r.winner == std::array{"Rock", "Paper", "Scissors"}[k];
  EXPECT_EQ(prefs.GetInt("sim"), wins[0] + wins[1] + wins[2]);
  EXPECT_EQ(prefs.GetInt("totalRockWin"), wins[0]);
  EXPECT_EQ(prefs.GetInt("totalPaperWin"), wins[1]);
  EXPECT_EQ(prefs.GetInt("totalScissorsWin"), wins[2]);
  fs::remove_all(dir);
}

// Round 1 is cut by a change of collection: it is recorded as cut, with the time it lasted, and
// the two finished rounds asked for are played on after it.
TEST(CutRound, IsRecordedApartAndTheRoundsAskedForAreFinishedOnes) {
  fs::path dir = fs::temp_directory_path() / ("rps-cut-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* file : {"h.csv", "h.json"}) {
    SCOPED_TRACE(file);
    ProgramRun run = Program(std::string("--headless --rounds 2 --seed 5 --count 6 --history ") +
                                 file + " --prefs p-" + file + " --click 'Next Collection@100'",
                             dir);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("round 1: cut after 1."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("round 3: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("totals: sim 2,"), std::string::npos) << run.out;
    std::vector<RoundRecord> rounds;
    std::string error;
    ASSERT_TRUE(study::ReadHistory((dir / file).string(), &rounds, &error)) << error;
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].winner, "cut");
    EXPECT_NEAR(rounds[0].time, 100 / 60.0, 0.05);  // tapped at frame 100
    for (int k : {1, 2}) EXPECT_NE(rounds[k].winner, "cut");
  }
  fs::remove_all(dir);
}

// The settings given on the command line reach every process of a batch and its history, and a
// replay with that history plays a round with the settings it was recorded with.
TEST(Batch, SettingsReachEveryProcessAndAReplayFromTheHistoryTakesThem) {
  fs::path dir = fs::temp_directory_path() / ("rps-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ProgramRun batch = Program(
      "--batch 4 --seed 6 --count 5 --speed 1.5 --turning --extra --jobs 2 --history b.csv", dir);
  ASSERT_EQ(batch.status, 0) << batch.out;
  std::vector<RoundRecord> rounds;
  std::string error;
  ASSERT_TRUE(study::ReadHistory((dir / "b.csv").string(), &rounds, &error)) << error;
  ASSERT_EQ(rounds.size(), 4u);
  for (const RoundRecord& r : rounds) {
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.speed, 1.5f);
    EXPECT_TRUE(r.turningMode);
    EXPECT_TRUE(r.japaneseMode);
  }
  // No settings given: the third round's come from the file, which keeps its rounds.
  const RoundRecord third = rounds[2];
  ProgramRun replay = Program("--headless --rounds 1 --prefs p.json --replay " +
                                  std::to_string(third.seed) + " --history b.csv",
                              dir);
  ASSERT_EQ(replay.status, 0) << replay.out;
  std::vector<RoundRecord> after;
  ASSERT_TRUE(study::ReadHistory((dir / "b.csv").string(), &after, &error)) << error;
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(std::vector<RoundRecord>(after.begin(), after.begin() + 4), rounds);
  EXPECT_EQ(after[4].number, 5);
  ExpectSameRound(after[4], third);

  ProgramRun unknown = Program("--headless --rounds 1 --replay 12345 --history b.csv", dir);
  EXPECT_EQ(unknown.status, 2) << unknown.out;
  EXPECT_NE(unknown.out.find("--replay: no round of seed 12345 in b.csv"), std::string::npos)
      << unknown.out;
  fs::remove_all(dir);
}

// The turning switch keeps its state between runs; a mode given on the command line is that
// run's only and leaves the stored choice as it was.
TEST(StoredSwitch, TurningIsRestoredUnlessTheCommandLineSaysOtherwise) {
  fs::path dir = fs::temp_directory_path() / ("rps-switch-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    engine::FilePrefsStore prefs{dir / "p.json"};
    prefs.SetInt("turningBool", 1);
    prefs.Save();
  }
  struct Case {
    const char* flag;
    bool turning;
  } cases[] = {{"", true}, {"--no-turning", false}, {"--turning", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    ProgramRun run = Program(std::string("--headless --rounds 1 --count 3 --seed 2 --prefs p.json "
                                         "--history h.csv ") +
                                 c.flag,
                             dir);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<RoundRecord> rounds;
    std::string error;
    ASSERT_TRUE(study::ReadHistory((dir / "h.csv").string(), &rounds, &error)) << error;
    ASSERT_FALSE(rounds.empty());
    EXPECT_EQ(rounds[0].turningMode, c.turning);
    EXPECT_EQ(engine::FilePrefsStore(dir / "p.json").GetInt("turningBool"), 1);
  }
  fs::remove_all(dir);
}

TEST(Batch, UsageErrorsNameTheOption) {
  fs::path dir = fs::temp_directory_path() / ("rps-batch-usage-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--batch 4 --shard 3/2", "--shard"},
      {"--batch 4 --shard 1", "--shard"},
      {"--jobs 2", "--batch"},
      {"--headless --history h.txt", "--history"},
      {"--merge a.csv --headless", "--merge"},
      {"--merge a.csv b.csv --history ./b.csv", "--history names one of the --merge files"},
      {"--batch 3 --rounds 2", "--batch"},
      {"--headless --history no/such/folder/h.csv", "--history: the folder"},
  };
  for (const Case& c : cases) {
    ProgramRun r = Program(c.args, dir);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  fs::remove_all(dir);
}

}  // namespace
