// Batch studies: many headless rounds spread over processes of this same program (plain fork and
// exec, no shell), each with its own contiguous range of round numbers and so of seeds; the table
// of their results; shards of a batch for many machines, and the merge of the shards' files.
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/game_host.h"
#include "app/options.h"
#include "app/study_host.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/settings/PrefSchema.h"
#include "game/study/BatchTable.h"
#include "game/study/StudyRun.h"
#include "scene/game_scene.h"

namespace app {
namespace {

std::string SelfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

// Starts `args` (args[0] is the program) without a shell, handing it `keep` (else closed on exec);
// -1 when it could not.
pid_t Spawn(const std::vector<std::string>& args, int keep) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (keep >= 0) fcntl(keep, F_SETFD, 0);
    execv(argv[0], argv.data());
    std::perror("execv");
    _exit(127);
  }
  return pid;
}

struct Part {
  int first = 0;  // round number
  int count = 0;
  std::string file;
  pid_t pid = -1;
};

// Counts the bytes of the rounds ended until every process has closed the pipe, and keeps one line
// on standard error up to date from the first second on: rounds done, rounds a second, time left.
// The line is wiped at the end, so the table follows on a clean screen.
void ShowProgress(int fd, int rounds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point shown = start;
  long done = 0;
  bool any = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 250) < 0 && errno != EINTR) break;
    char buf[512];
    ssize_t n = 0;
    if (p.revents & (POLLIN | POLLHUP)) {
      n = read(fd, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;  // all have closed it
      if (n > 0) done += n;
    }
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (elapsed < 1 || now - shown < std::chrono::milliseconds(200)) continue;
    shown = now;
    any = true;
    const double rate = done / elapsed;
    std::fprintf(stderr, "\r%ld of %d rounds, %.0f rounds a second, ", done, rounds, rate);
    if (rate > 0)
      std::fprintf(stderr, "%.0f s left\033[K", (rounds - done) / rate);
    else
      std::fprintf(stderr, "time left not known yet\033[K");
  }
  if (any) std::fprintf(stderr, "\r\033[K");
}

void AddTotalsToPrefs(const std::string& path, const std::vector<study::RoundRecord>& rounds) {
  engine::FilePrefsStore prefs{std::filesystem::path(path), GamePrefsSchema()};
  for (const auto& r : rounds) {
    if (r.winner != "Rock" && r.winner != "Paper" && r.winner != "Scissors") continue;
    prefs.SetInt("sim", prefs.GetInt("sim") + 1);
    std::string key = "total" + r.winner + "Win";
    prefs.SetInt(key, prefs.GetInt(key) + 1);
  }
  prefs.Save();
}

}  // namespace

int RunBatchPart(const Options& options) {
  Options o = options;
  o.headless = true;
  o.prefsInMemory = options.prefsPath.empty();
  const std::string file = o.historyPath;
  o.historyPath.clear();  // written once at the end, not after every round
  auto engine = MakeGameEngine(o, false);
  engine::HeadlessHost host(*engine);
  engine->LoadScene(scene::kGameSceneIndex);
  study::StudyRun& run = study::StudyRunOf(*engine);
  const std::size_t want = static_cast<std::size_t>(options.batchPart->second);
  // A batch whose progress is shown is told of every round as it ends; should it be gone, the
  // rounds go on without telling.
  if (options.progressFd >= 0) std::signal(SIGPIPE, SIG_IGN);
  std::size_t told = 0;
  while (run.history.size() < want && !engine->quitRequested()) {
    ApplyStartSettings(o);
    host.Step();
    for (; options.progressFd >= 0 && told < std::min(run.history.size(), want); ++told)
      if (write(options.progressFd, "r", 1) != 1) break;
  }
  run.history.resize(std::min(run.history.size(), want));
  std::string error;
  if (!study::WriteHistory(file, run.history, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

int RunBatch(const Options& options, const char* argv0) {
  const long long n = *options.batch;
  const long long lo = (options.shardIndex - 1) * n / options.shardCount;
  const long long hi = options.shardIndex * n / options.shardCount;
  const int rounds = static_cast<int>(hi - lo);
  int jobs =
      options.jobs.value_or(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  jobs = std::max(1, std::min(jobs, std::max(1, rounds)));
  const std::uint64_t seed = options.seed;  // given, or picked by the command line from the clock

  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "rps-batch-XXXXXX").string();
  std::vector<char> dir(tmpl.begin(), tmpl.end());
  dir.push_back('\0');
  if (!mkdtemp(dir.data())) {
    std::perror("batch: cannot make a temporary folder");
    return 1;
  }
  const std::filesystem::path tmp(dir.data());
  const std::string self = SelfPath(argv0);

  // On a terminal, the processes tell of every round they end through one pipe, and one line of
  // progress is rewritten in place; elsewhere (a file, a pipe into another tool) nothing is shown.
  int progress[2] = {-1, -1};
  if (isatty(STDERR_FILENO) && pipe2(progress, O_CLOEXEC) != 0) progress[0] = progress[1] = -1;

  std::vector<Part> parts;
  for (int j = 0; j < jobs; ++j) {
    Part p;
    p.first = static_cast<int>(lo + static_cast<long long>(rounds) * j / jobs) + 1;
    p.count = static_cast<int>(lo + static_cast<long long>(rounds) * (j + 1) / jobs) + 1 - p.first;
    if (p.count <= 0) continue;
    p.file = (tmp / ("part-" + std::to_string(j) + ".csv")).string();
    std::vector<std::string> args = {
        self,     "--batch-part",       std::to_string(p.first) + ":" + std::to_string(p.count),
        "--seed", std::to_string(seed), "--history",
        p.file,   "--log-level",        "error"};
    if (options.count) args.insert(args.end(), {"--count", std::to_string(*options.count)});
    if (options.area) args.insert(args.end(), {"--area", std::to_string(*options.area)});
    if (options.speed) {
      char speed[32];
      std::snprintf(speed, sizeof speed, "%.9g", static_cast<double>(*options.speed));
      args.insert(args.end(), {"--speed", speed});
    }
    if (options.turning) args.push_back(*options.turning ? "--turning" : "--no-turning");
    if (options.extra) args.push_back(*options.extra ? "--extra" : "--no-extra");
    if (!options.userDataPath.empty())
      args.insert(args.end(), {"--user-data", options.userDataPath});
    if (progress[1] >= 0) args.insert(args.end(), {"--progress-fd", std::to_string(progress[1])});
    p.pid = Spawn(args, progress[1]);
    if (p.pid < 0) std::perror("batch: cannot start a process");
    parts.push_back(p);
  }
  if (progress[1] >= 0) {
    close(progress[1]);
    ShowProgress(progress[0], rounds);
    close(progress[0]);
  }
  bool ok = true;
  for (Part& p : parts) {
    int status = 0;
    if (p.pid < 0 || waitpid(p.pid, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      std::cerr << "batch: the process for rounds " << p.first << " to " << p.first + p.count - 1
                << " failed\n";
      ok = false;
    }
  }
  std::vector<study::RoundRecord> all;
  for (const Part& p : parts) {
    std::string error;
    if (ok && !study::ReadHistory(p.file, &all, &error)) {
      std::cerr << "batch: " << error << "\n";
      ok = false;
    }
  }
  std::filesystem::remove_all(tmp, ec);
  if (!ok) return 1;
  if (static_cast<int>(all.size()) != rounds) {
    std::cerr << "batch: " << all.size() << " rounds came back, want " << rounds << "\n";
    return 1;
  }

  std::printf("batch of %lld rounds, seed %llu", n, static_cast<unsigned long long>(seed));
  if (options.shardCount > 1)
    std::printf(", shard %d/%d (rounds %lld to %lld)", options.shardIndex, options.shardCount,
                lo + 1, hi);
  std::printf(", %d processes\n%s", static_cast<int>(parts.size()),
              study::FormatBatchTable(all).c_str());
  std::fflush(stdout);
  if (!options.historyPath.empty()) {
    std::string error;
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    if (!study::WriteHistory(options.historyPath, all, &error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  if (!options.prefsPath.empty()) AddTotalsToPrefs(options.prefsPath, all);
  return 0;
}

int RunMerge(const Options& options) {
  std::vector<study::RoundRecord> all;
  for (const std::string& file : options.merge) {
    std::string error;
    if (!study::ReadHistory(file, &all, &error)) {
      std::cerr << "merge: " << error << "\n";
      return 1;
    }
  }
  std::set<int> seen;
  for (const auto& r : all)
    if (!seen.insert(r.number).second) {
      std::cerr << "merge: round " << r.number << " is in more than one file (or twice in one)\n";
      return 1;
    }
  std::printf("merge of %zu files\n%s", options.merge.size(), study::FormatBatchTable(all).c_str());
  return 0;
}

}  // namespace app
