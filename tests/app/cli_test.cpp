// The program as a user runs it: batch rounds, reproducible seeds, the preferences file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `env` is put before the program, e.g. "env LANG=de_DE.UTF-8".
Outcome Program(const std::string& args, const std::string& env = "") {
  fs::path errFile = fs::temp_directory_path() / ("rps-cli-err-" + std::to_string(::getpid()));
  std::string cmd = env + " " + std::string(RPS_BINARY) + " " + args + " 2>" + errFile.string();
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

TEST_F(CliTest, TheLanguageComesFromTheLocaleOrTheCommandLineAndIsStored) {
  struct Case {
    const char* env;
    const char* args;
    const char* stored;
  };
  const Case cases[] = {
      {"LANG=de_DE.UTF-8", "", "German"},
      {"LANG=pt_BR.UTF-8", "", "English"},
      {"LC_MESSAGES=ja_JP.UTF-8 LANG=de_DE.UTF-8", "", "Japanese"},
      {"LANG=de_DE.UTF-8", "--lang kOREAN", "Korean"},  // as if picked: over the locale
      {"LANG=C", "--lang ChineseSimplified", "ChineseSimplified"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.args);
    fs::path prefs = dir / ("lang" + std::to_string(++n) + ".json");
    Outcome r = Program("--headless --frames 5 --prefs " + prefs.string() + " " + c.args,
                        std::string("env LC_ALL= LC_MESSAGES= LANG= ") + c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(prefs);
    EXPECT_EQ(nlohmann::json::parse(f).value("Language", ""), c.stored);
  }
  // A name that is no language says which are, and plays nothing.
  fs::path prefs = dir / "klingon.json";
  Outcome bad = Program("--headless --frames 5 --lang Klingon --prefs " + prefs.string());
  EXPECT_TRUE(WIFEXITED(bad.status) && WEXITSTATUS(bad.status) == 2) << bad.status;
  EXPECT_NE(bad.err.find("'Klingon'"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("English, Russian, Turkish, Spanish, French, German, Italian, Japanese, "
                         "Korean, ChineseSimplified"),
            std::string::npos)
      << bad.err;
  EXPECT_FALSE(fs::exists(prefs));
}

}  // namespace
