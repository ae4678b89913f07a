// The program as a user runs it: batch rounds, reproducible seeds, the preferences file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;

// The folder carries the process id, so test processes running side by side do not share files.
// Tests in one process use the same path in turn, each starting with it empty because the one
// before removed it.
class CliTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rps-cli-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

// Searching backwards from position 0 can match only at the start of the line, so a line that
// merely mentions a round further in is dropped.
std::string RoundLines(const std::string& out) {
  std::stringstream in(out), rounds;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("round ", 0) == 0) rounds << line << "\n";
  return rounds.str();
}

TEST_F(CliTest, BatchRoundsAreReproducibleAndTheTotalsAddUp) {
  // Each run has its own preferences file, so both start from nothing and the second does not add
  // to the first one's totals.
  Outcome a = Program("--headless --rounds 2 --seed 7 --prefs " + (dir / "a.json").string());
  Outcome b = Program("--headless --rounds 2 --seed 7 --prefs " + (dir / "b.json").string());
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(a.out.find("round 2: "), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("totals: sim "), std::string::npos) << a.out;
  EXPECT_EQ(RoundLines(a.out), RoundLines(b.out));

  std::ifstream f(dir / "a.json");
  nlohmann::json prefs = nlohmann::json::parse(f);
  // A round whose line says ": cut " has no winner and must be missing from both the round count
  // and the wins by kind. The default of -1 for "sim" makes an absent key fail even if no round
  // was won, while an absent win key simply counts as none.
  int won = 0;
  std::stringstream in(RoundLines(a.out));
  for (std::string line; std::getline(in, line);)
    if (line.find(": cut ") == std::string::npos) ++won;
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
  // The unreadable file must survive under a new name that the error output mentions. A total of 1
  // after one round shows that the 41 in the garbled text was not picked up, and the comma keeps
  // 10 or 12 from matching.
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
  // The default of 0 lets the check pass whether the key is absent or stored as 0; what must not
  // be there is an answer to the rating prompt.
  std::ifstream f(prefs);
  EXPECT_EQ(nlohmann::json::parse(f).value("storeRating", 0), 0);
}

TEST_F(CliTest, WithoutADisplayTheGameSaysSoAndPlaysHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // There is no --headless here, so the program has to find out by itself that no display can be
  // had. The variables were removed from the test process, whose environment the program inherits,
  // and they stay removed for later tests in it.
  Outcome r = Program("--frames 30 --prefs " + (dir / "n.json").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(CliTest, VersionAndHelp) {
  Outcome v = Program("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_NE(v.out.find("RPS Arena"), std::string::npos);
  Outcome h = Program("--help");
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("beyond the options panel's sliders"), std::string::npos) << h.out;
}

// Every mistake exits with status 2 before anything runs, naming the option and what it takes.
TEST_F(CliTest, BadOptionsAreRefusedWithTheOptionTheRangeAndStatusTwo) {
  const std::string folder = dir.string();
  // `said` is a part of the expected message, so it may stop short of the end. The quotes in
  // `args` are for the shell: '' passes an empty argument and ' 5' one with a leading space. Some
  // values are refused for their form and not their size: 1e1 would be 10 and 0x10 would be 16,
  // both in range. The seed 18446744073709551616 is one past the largest 64-bit number and must
  // not wrap round to 0.
  const struct {
    std::string args;
    std::string said;
  } cases[] = {
      {"--count 0", "--count must be a whole number from 1 to 100,000, not '0'"},
      {"--count 100001", "--count must be a whole number from 1 to 100,000"},
      {"--count 1.5", "--count must be a whole number from 1 to 100,000, not '1.5'"},
      {"--count ' 5'", "--count must be"},
      {"--area 3", "--area must be a whole number from 4 to 800"},
      {"--area 801", "--area must be a whole number from 4 to 800"},
      {"--seed -1", "--seed must be a whole number from 0 to 18,446,744,073,709,551,615"},
      {"--seed 18446744073709551616", "--seed must be a whole number from 0 to"},
      {"--seed 0x10", "--seed must be"},
      {"--seed +5", "--seed must be"},
      {"--frames 0", "--frames must be a whole number from 1 to 1,000,000,000, not '0'"},
      {"--rounds -2", "--rounds must be a whole number from 1 to 1,000,000,000"},
      {"--prefs ''", "--prefs needs a file name"},
      {"--screenshot ''", "--screenshot needs a file name"},
      {"--screenshot " + folder, "is a folder"},
      {"--screenshot " + folder + "/missing/shot.png", "does not exist"},
      {"--click Play@soon", "the frame of --click Play@soon must be a whole number"},
      {"--click @5", "--click must be NAME@FRAME"},
      {"--drop picture.png@-1", "the frame of --drop picture.png@-1 must be a whole number"},
      {"--user-data ''", "--user-data needs a folder name"},
      {"--lang Klingon",
       "--lang must be one of English, Russian, Turkish, Spanish, French, German, Italian, "
       "Japanese, Korean, ChineseSimplified (any case), not 'Klingon'"},
      {"--lang ''", "--lang must be one of"},
      {"--scroll Options", "--scroll must be NAME@FRAME, not 'Options'"},
      {"--resize-drag 0", "--resize-drag must be a whole number from 1 to 100,000, not '0'"},
      {"--log-level loud", "--log-level"},
      {"--no-such-option", "--no-such-option"},
      {"--count", "--count"},
      {"--speed 0.05", "--speed must be a number from 0.1 to 100, not '0.05'"},
      {"--speed 100.5", "--speed must be a number from 0.1 to 100"},
      {"--speed fast", "--speed must be a number from 0.1 to 100, not 'fast'"},
      {"--speed 1e1", "--speed must be"},
      {"--speed -2", "--speed"},
      {"--speed 1.2.3", "--speed must be"},
      {"--speed nan", "--speed must be"},
      {"--turning --no-turning", "--turning and --no-turning go against each other"},
      {"--extra --no-extra", "--extra and --no-extra go against each other"},
      // Two outputs on one file would write over each other every round.
      {"--prefs " + folder + "/same.json --history " + folder + "/same.json",
       "--prefs and --history name the same file"},
      {"--screenshot h.csv --history ./h.csv", "--history and --screenshot name the same file"},
      {"--write-icons ''", "--write-icons needs a folder name"},
      {"--import ''", "--import needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Should a case run after all, it must not touch the real preferences.
    Outcome r = Program("--headless " + c.args, "XDG_CONFIG_HOME=" + folder + " ");
    // The status is the raw one from waiting on the process, so the exit code has to be taken out
    // of it. Comparing with 0 directly, as other tests do, works because 0 means a normal exit
    // with code 0.
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // The complaint belongs on the error output; standard output stays empty, so a script reading
    // it gets nothing.
    EXPECT_EQ(r.out, "");
  }
  // With XDG_CONFIG_HOME pointing at the test folder, a run that started after all would leave its
  // settings folder here.
  EXPECT_FALSE(fs::exists(dir / "rps-arena")) << "nothing ran";
}

TEST_F(CliTest, TheEdgesOfTheRangesAreAccepted) {
  // The lowest count, area and speed go with the highest seed in one run, and the highest speed
  // follows in a second. Together with the refusals just outside, such as 0.05 and 100.5 for the
  // speed, this pins the limits as inclusive.
  Outcome r = Program(
      "--headless --frames 2 --seed 18446744073709551615 --count 1 --area 4 --speed 0.1 "
      "--prefs " +
      (dir / "e.json").string());
  EXPECT_EQ(r.status, 0) << r.err;
  r = Program("--headless --frames 2 --speed 100 --turning --extra --prefs " +
              (dir / "e.json").string());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CliTest, AScreenshotIsWrittenAfterBatchRounds) {
  const fs::path shot = dir / "rounds.png";
  Outcome r = Program("--headless --rounds 1 --count 1 --seed 5 --screenshot " + shot.string() +
                      " --prefs " + (dir / "s.json").string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream png(shot, std::ios::binary);
  // Zeroed first, so a missing or short file fails the comparison instead of comparing leftover
  // memory. A PNG starts with the byte 0x89 and then the letters, hence the offset of 1.
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The run's totals are what the player keeps: losing them is not a success, for a run or a batch.
TEST_F(CliTest, PreferencesThatCannotBeSavedMakeTheExitStatusNonZero) {
  fs::create_directories(dir / "taken.json");  // a folder where the file belongs
  Outcome r =
      Program("--headless --rounds 1 --count 1 --seed 5 --prefs " + (dir / "taken.json").string());
  EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.err;
  EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("totals: sim 1,"), std::string::npos) << "the run itself went on";

  // Opening a FIFO normally waits until the other end is opened too, and nobody does that here.
  // The batch therefore has to turn it down rather than hang, and still print its table.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  for (const char* file : {"taken.json", "fifo.json"}) {
    SCOPED_TRACE(file);
    r = Program("--batch 4 --jobs 1 --count 1 --seed 5 --prefs " + (dir / file).string());
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.err;
    EXPECT_NE(r.err.find("could not be added to the preferences file"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("batch of 4 rounds"), std::string::npos) << "the table is printed";
  }
}

namespace {

// Finds the direct children by reading the parent id of each process under /proc, so it works on
// Linux only. A process may end between the listing and the reading: the line is then empty, rfind
// gives npos, npos + 1 wraps to 0, and the empty text fails to parse, so the entry is skipped.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// In "12 (name) Z 1" the state letter is two places after the last bracket. A stat file that can
// no longer be read means the process has gone altogether.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.substr(line.rfind(')') + 2, 1) == "Z";  // ended, not yet reaped by its new parent
}

}  // namespace

// A batch stopped from outside takes its workers with it and leaves no temporary folder.
TEST_F(CliTest, AStoppedBatchStopsItsWorkersAndRemovesItsFolder) {
  // A temporary folder of its own, handed over as TMPDIR, so that being empty or not tells just
  // what the batches left behind.
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  // The exit codes are 128 plus the signal's number: 15 gives 143 and 2 gives 130. SIGKILL cannot
  // be caught, so that batch has no chance to tidy up. It must stay last, because the folder it
  // leaves would fail the emptiness check of a case after it.
  const struct {
    int signal;
    int status;  // the parent's exit status; -1: killed by the signal itself
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGKILL, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    // Started by fork and exec without a shell in between, so that `batch` is the program's own
    // process id: the signal reaches it directly and its workers are found as its children.
    const pid_t batch = ::fork();
    ASSERT_GE(batch, 0);
    if (batch == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      // As a terminal starts it, whatever started the tests (a background job ignores SIGINT).
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::execl(RPS_BINARY, RPS_BINARY, "--batch", "400", "--jobs", "2", "--count", "30", "--seed",
              "3", static_cast<char*>(nullptr));
      // Reached only if exec failed. It ends the copy of the test process at once, without running
      // exit handlers or flushing buffers that belong to the original.
      std::_Exit(127);
    }
    std::vector<pid_t> workers;
    // Waits up to 10 s (2000 times 5 ms) for both workers that --jobs 2 asks for, since a signal
    // sent earlier would not test whether they are stopped. The 400 rounds are there to keep the
    // batch busy meanwhile.
    for (int tries = 0; tries < 2000 && workers.size() < 2; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      workers = ChildrenOf(batch);
    }
    ASSERT_EQ(workers.size(), 2u);
    ::kill(batch, c.signal);
    int status = 0;
    // Waiting for the parent comes before the look at the folder, as the removal is finished only
    // when the parent has ended.
    ASSERT_EQ(::waitpid(batch, &status, 0), batch);
    if (c.status >= 0) {
      EXPECT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.status);
      EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary folder is removed";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status));
    }
    // The workers are not children of this process, so it cannot wait for them and polls /proc
    // instead. They may end a little after their parent, hence up to 10 s for each.
    for (pid_t w : workers) {
      bool gone = false;
      for (int tries = 0; tries < 2000 && !(gone = Gone(w)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_TRUE(gone) << "worker " << w << " goes on";
    }
  }
  // The folder of the batch killed outright goes with the next batch.
  EXPECT_FALSE(fs::is_empty(tmp));
  // A small batch that ends normally has to clear the dead batch's folder as well as its own.
  Outcome r = Program("--batch 1 --count 1 --seed 1", "TMPDIR=" + tmp.string() + " ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(CliTest, TheLanguageComesFromTheLocaleOrTheCommandLineAndIsStored) {
  struct Case {
    const char* env;
    const char* args;
    const char* stored;
  };
  // The cases cover a plain locale, one whose language the game does not offer (Portuguese falls
  // back to English), LC_MESSAGES going before LANG, the command line going before the locale, and
  // the C locale. "kOREAN" is stored in the standard spelling, so the value is not just copied
  // from the option.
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
    // A new file for each case, so that no case finds the language stored by the one before.
    fs::path prefs = dir / ("lang" + std::to_string(++n) + ".json");
    // `env` first empties the three locale variables, because an LC_ALL from the surroundings
    // would override the case's own. It takes assignments in order, so those of the case, which
    // come later, win.
    Outcome r = Program("--headless --frames 5 --prefs " + prefs.string() + " " + c.args,
                        std::string("env LC_ALL= LC_MESSAGES= LANG= ") + c.env + " ");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(prefs);
    EXPECT_EQ(nlohmann::json::parse(f).value("Language", ""), c.stored);
  }
}

}  // namespace
