// Batch studies: many headless rounds spread over processes of this same program (plain fork and
// exec, no shell), each with its own contiguous range of round numbers and so of seeds; the table
// of their results; shards of a batch for many machines, and the merge of the shards' files.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/game_host.h"
#include "app/options.h"
#include "app/study_host.h"
#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "game/settings/PrefSchema.h"
#include "game/study/BatchTable.h"
#include "game/study/ShardCheck.h"
#include "game/study/StudyRun.h"
#include "scene/game_scene.h"

namespace app {
namespace {

// execv does no PATH search, so a bare program name in argv0 might not start; the link gives the
// full path of the running binary. argv0 serves only when the link cannot be read.
std::string SelfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

// The running workers, for the signal handler: a batch stopped by SIGINT or SIGTERM passes the
// signal on to them, so none goes on alone.
constexpr int kMaxWorkers = 4096;
pid_t gWorkers[kMaxWorkers];
volatile std::sig_atomic_t gWorkerCount = 0;
volatile std::sig_atomic_t gStopSignal = 0;

void ForwardStop(int signal) {
  gStopSignal = signal;
  for (int k = 0; k < gWorkerCount; ++k)
    if (gWorkers[k] > 0) ::kill(gWorkers[k], signal);
}

// SIGINT and SIGTERM go to the workers while alive (and the waits return early); the former
// handlers come back after.
class StopForwarding {
 public:
  StopForwarding() {
    struct sigaction action {};
    action.sa_handler = ForwardStop;
    sigemptyset(&action.sa_mask);
    // A signal the batch was started to ignore (a background job's SIGINT) stays ignored.
    ::sigaction(SIGINT, nullptr, &oldInt_);
    ::sigaction(SIGTERM, nullptr, &oldTerm_);
    if (oldInt_.sa_handler != SIG_IGN) ::sigaction(SIGINT, &action, nullptr);
    if (oldTerm_.sa_handler != SIG_IGN) ::sigaction(SIGTERM, &action, nullptr);
  }
  ~StopForwarding() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    gWorkerCount = 0;
  }
  StopForwarding(const StopForwarding&) = delete;
  StopForwarding& operator=(const StopForwarding&) = delete;

 private:
  struct sigaction oldInt_ {
  }, oldTerm_{};
};

// The batch's temporary folder, removed however the batch ends.
struct TempFolder {
  std::filesystem::path path;
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// A batch killed outright (SIGKILL) cannot remove its folder: the next batch removes the folders
// of batches that have ended ("rps-batch-<pid>-XXXXXX" with no process <pid> left).
void RemoveFoldersOfEndedBatches(const std::filesystem::path& temp) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view prefix = "rps-batch-";
    if (name.rfind(prefix, 0) != 0) continue;
    const std::size_t dash = name.find('-', prefix.size());
    const std::string pid = name.substr(prefix.size(), dash - prefix.size());
    if (dash == std::string::npos || pid.empty() ||
        pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
      continue;
    struct stat info {};
    std::error_code ignored;
    // Only a folder of ours (not a link) whose batch is gone.
    if (::lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && ::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 &&
        errno == ESRCH)
      fs::remove_all(it->path(), ignored);
  }
}

// Starts `args` (args[0] is the program) without a shell, handing it `keep` (else closed on exec);
// -1 when it could not. The worker gets SIGTERM when this process ends, however it ends.
pid_t Spawn(const std::vector<std::string>& args, int keep) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // The parent's forwarding is not the worker's; a signal it ignores stays ignored.
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == ForwardStop)
        std::signal(signal, SIG_DFL);
    }
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) _exit(143);
    if (keep >= 0) fcntl(keep, F_SETFD, 0);
    execv(argv[0], argv.data());
    std::perror("execv");
    _exit(127);
  }
  return pid;
}

// The memory a worker takes at most: measured (peak resident memory, headless) as 62 MB at the
// game's largest default crowd (150 a kind) and 490 MB at 100,000 a kind, about 1.5 KB for each
// element beyond the 150 a kind; counted as 2 KB, since a worker plays round after round.
std::uint64_t WorkerBytes(int count) {
  return (64ull << 20) + static_cast<std::uint64_t>(std::max(0, count - 150)) * 3 * 2048;
}

std::uint64_t AvailableMemory() {
  std::ifstream info("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (info >> key >> kb >> unit)
    if (key == "MemAvailable:") return kb * 1024;
  return 0;  // not known
}

// As many processes as asked for (or one per core), but no more than the cores, the memory
// and the rounds allow; said when it is fewer than asked.
int JobsFor(const Options& options, int rounds) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::uint64_t memory = AvailableMemory();
  const std::uint64_t each = WorkerBytes(options.count.value_or(150));
  int cap = cores;
  if (memory > 0) cap = std::min<std::uint64_t>(cap, std::max<std::uint64_t>(1, memory / each));
  const int asked = options.jobs.value_or(cores);
  int jobs = std::max(1, std::min({asked, cap, std::max(1, rounds)}));
  if (asked > cap && (options.jobs || cap < cores)) {
    const std::string asking = options.jobs ? "--jobs " + std::to_string(asked)
                                            : "one process a core (" + std::to_string(asked) + ")";
    std::fprintf(stderr,
                 "batch: %s is more than this machine runs at once (%d cores, %llu MB of memory "
                 "free at about %llu MB a process); using %d\n",
                 asking.c_str(), cores, static_cast<unsigned long long>(memory >> 20),
                 static_cast<unsigned long long>(each >> 20), jobs);
  }
  return jobs;
}

struct Part {
  int first = 0;  // round number
  int count = 0;
  std::string file;
  // Negative means not started. RunBatch tests this before waiting, since waitpid with -1 would
  // collect any child.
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

// Adds the batch's wins to the preferences file; false, with the reason said, when it cannot.
bool AddTotalsToPrefs(const std::string& path, const std::vector<study::RoundRecord>& rounds) {
  engine::FilePrefsStore prefs{std::filesystem::path(path), GamePrefsSchema()};
  for (const auto& r : rounds) {
    if (r.winner != "Rock" && r.winner != "Paper" && r.winner != "Scissors") continue;
    prefs.SetInt("sim", prefs.GetInt("sim") + 1);
    std::string key = "total" + r.winner + "Win";
    prefs.SetInt(key, prefs.GetInt(key) + 1);
  }
  if (prefs.writable() && prefs.Save()) return true;
  std::fprintf(stderr,
               "batch: the wins of these rounds could not be added to the preferences file '%s' "
               "(see the warning above)\n",
               path.c_str());
  return false;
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
  const int jobs = JobsFor(options, rounds);
  const std::uint64_t seed = options.seed;  // given, or picked by the command line from the clock

  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  RemoveFoldersOfEndedBatches(temp);
  std::string tmpl = (temp / ("rps-batch-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  std::vector<char> dir(tmpl.begin(), tmpl.end());
  dir.push_back('\0');
  if (!mkdtemp(dir.data())) {
    std::perror("batch: cannot make a temporary folder");
    return 1;
  }
  const TempFolder tmp{dir.data()};
  const std::string self = SelfPath(argv0);

  // On a terminal, the processes tell of every round they end through one pipe, and one line of
  // progress is rewritten in place; elsewhere (a file, a pipe into another tool) nothing is shown.
  int progress[2] = {-1, -1};
  if (isatty(STDERR_FILENO) && pipe2(progress, O_CLOEXEC) != 0) progress[0] = progress[1] = -1;

  StopForwarding forwarding;
  std::vector<Part> parts;
  for (int j = 0; j < jobs && !gStopSignal; ++j) {
    Part p;
    p.first = static_cast<int>(lo + static_cast<long long>(rounds) * j / jobs) + 1;
    p.count = static_cast<int>(lo + static_cast<long long>(rounds) * (j + 1) / jobs) + 1 - p.first;
    if (p.count <= 0) continue;
    p.file = (tmp.path / ("part-" + std::to_string(j) + ".csv")).string();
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
    gWorkers[gWorkerCount] = p.pid;
    gWorkerCount = gWorkerCount + 1;
  }
  // A stop that came while a worker was being started may have missed it.
  if (gStopSignal) ForwardStop(gStopSignal);
  if (progress[1] >= 0) {
    close(progress[1]);
    ShowProgress(progress[0], rounds);
    close(progress[0]);
  }
  bool ok = true;
  for (Part& p : parts) {
    int status = 0;
    pid_t got = -1;
    while (p.pid >= 0 && (got = waitpid(p.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (gStopSignal) continue;  // stopped: every worker is reaped, none is reported
    if (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "batch: the process for rounds " << p.first << " to " << p.first + p.count - 1
                << " failed\n";
      ok = false;
    }
  }
  if (gStopSignal) {
    const int signal = gStopSignal;
    std::fprintf(stderr, "batch: stopped by %s; its processes were stopped too\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM");
    return 128 + signal;
  }
  std::vector<study::RoundRecord> all;
  for (const Part& p : parts) {
    std::string error;
    if (ok && !study::ReadHistory(p.file, &all, &error)) {
      std::cerr << "batch: " << error << "\n";
      ok = false;
    }
  }
  if (!ok) return 1;
  if (static_cast<int>(all.size()) != rounds) {
    std::cerr << "batch: " << all.size() << " rounds came back, want " << rounds << "\n";
    return 1;
  }
  // The rounds name their study, so that shards of different studies are never summed up.
  for (study::RoundRecord& r : all) {
    r.runSeed = seed;
    r.batch = static_cast<int>(n);
    r.shardIndex = options.shardIndex;
    r.shardCount = options.shardCount;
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
    engine::RemoveStaleTemporaries(options.historyPath);
    if (!study::WriteHistory(options.historyPath, all, &error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  if (!options.prefsPath.empty() && !AddTotalsToPrefs(options.prefsPath, all)) return 1;
  return 0;
}

int RunMerge(const Options& options) {
  std::vector<study::RoundRecord> all;
  std::vector<study::ShardFile> files;
  for (const std::string& file : options.merge) {
    study::ShardFile f{file, all.size(), 0};
    std::string error;
    if (!study::ReadHistory(file, &all, &error)) {
      std::cerr << "merge: " << error << "\n";
      return 1;
    }
    f.count = all.size() - f.first;
    files.push_back(std::move(f));
  }
  study::GivenStudy given;
  if (options.seedGiven) given.runSeed = options.seed;
  given.batch = options.batch;
  std::string error;
  if (!study::CheckShards(all, files, given, &error)) {
    std::cerr << "merge: " << error << "\n";
    return 1;
  }
  std::printf("merge of %zu files\n%s", options.merge.size(), study::FormatBatchTable(all).c_str());
  std::fflush(stdout);
  if (!options.historyPath.empty()) {
    // One history file of the whole study, the one a run of it unsharded writes: its rounds in
    // order, each the whole batch's (shard 1 of 1), where their files named their study.
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    for (study::RoundRecord& r : all)
      if (r.shardCount > 0) r.shardIndex = r.shardCount = 1;
    engine::RemoveStaleTemporaries(options.historyPath);
    if (!study::WriteHistory(options.historyPath, all, &error)) {
      std::cerr << "merge: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace app
