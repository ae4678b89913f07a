// The program as a user runs it: batch rounds, reproducible seeds, the preferences file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Program(const std::string& args) {
  fs::path errFile = fs::temp_directory_path() / ("rps-cli-err-" + std::to_string(::getpid()));
  std::string cmd = std::string(RPS_BINARY) + " " + args + " 2>" + errFile.string();
  Outcome r{-1, {}, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  r.status = ::pclose(p);
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  fs::remove(errFile);
  return r;
}

class CliTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rps-cli-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

std::string RoundLines(const std::string& out) {
  std::stringstream in(out), rounds;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("round ", 0) == 0) rounds << line << "\n";
  return rounds.str();
}

TEST_F(CliTest, BatchRoundsAreReproducibleAndTheTotalsAddUp) {
  Outcome a = Program("--headless --rounds 2 --seed 7 --prefs " + (dir / "a.json").string());
  Outcome b = Program("--headless --rounds 2 --seed 7 --prefs " + (dir / "b.json").string());
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(a.out.find("round 2: "), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("totals: sim "), std::string::npos) << a.out;
  EXPECT_EQ(RoundLines(a.out), RoundLines(b.out));

  std::ifstream f(dir / "a.json");
  nlohmann::json prefs = nlohmann::json::parse(f);
  int won = 0;
  std::stringstream in(RoundLines(a.out));
  for (std::string line; std::getline(in, line);)
    if (line.find(": draw ") == std::string::npos) ++won;
  EXPECT_EQ(prefs.value("sim", -1), won);
  EXPECT_EQ(prefs.value("totalRockWin", 0) + prefs.value("totalPaperWin", 0) +
                prefs.value("totalScissorsWin", 0),
            won);
}

TEST_F(CliTest, AGarbledPreferencesFileIsKeptAsideAndTheGameStartsFromZero) {
  fs::path prefs = dir / "p.json";
  { std::ofstream(prefs) << "{\"sim\": 41, oops"; }
  Outcome r = Program("--headless --rounds 1 --seed 3 --prefs " + prefs.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "p.json.corrupt-1"));
  EXPECT_NE(r.err.find("p.json.corrupt-1"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("totals: sim 1,"), std::string::npos) << r.out;
}

TEST_F(CliTest, ABatchRunAnswersWhatWaitsForAPlayerAndEnds) {
  fs::path prefs = dir / "r.json";
  Outcome r = Program("--headless --rounds 10 --count 3 --seed 3 --prefs " + prefs.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("round 10: "), std::string::npos) << r.out;
  // The sixth counted start shows an advert (recorded), round 10 opens the rating dialog, and
  // nobody answers "not now" for it, so the prompt is still due.
  EXPECT_NE(r.err.find("adTime = 5\n[info] interstitial | Present | recorded (1)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("round = 10: the rating dialog opens"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nobody at the screen: Not Now Button"), std::string::npos) << r.err;
  std::ifstream f(prefs);
  EXPECT_EQ(nlohmann::json::parse(f).value("storeRating", 0), 0);
}

TEST_F(CliTest, WithoutADisplayTheGameSaysSoAndPlaysHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  Outcome r = Program("--frames 30 --prefs " + (dir / "n.json").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(CliTest, VersionAndBadArguments) {
  Outcome v = Program("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_NE(v.out.find("RPS Arena"), std::string::npos);
  Outcome bad = Program("--log-level loud");
  EXPECT_NE(bad.status, 0);
}

}  // namespace
