#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/user_folders.h"

namespace engine {
namespace fs = std::filesystem;

// ---- the map ---------------------------------------------------------------------------------

std::int32_t PrefsStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : 0;
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }

std::string PrefsStore::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteAll() {
  if (values_.empty() && !HoldsUnreadEntries()) return;
  values_.clear();
  changed_.clear();
  wiped_ = true;
  dirty_ = true;
}

void PrefsStore::Store(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Several owners rewrite their key with the same value every start; that costs no write.
    if (it->second == value) return;
    it->second = std::move(value);
  }
  changed_.emplace(key);
  dirty_ = true;
}

void PrefsStore::ReplaceValues(Values values) {
  values_ = std::move(values);
  dirty_ = false;
}

bool PrefsStore::Save() {
  if (!Persist(values_)) return false;
  dirty_ = false;
  changed_.clear();
  wiped_ = false;
  return true;
}

bool PrefsStore::CommitIfDirty() { return !dirty_ || Save(); }

// ---- file steps ------------------------------------------------------------------------------

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

std::string Quoted(const fs::path& path) {
  // Appended rather than "'" + temporary, which GCC 12 warns about falsely (-Wrestrict).
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

struct ReadOutcome {
  enum class Kind { Read, Missing, Refused } kind = Kind::Read;
  std::string why;  // when refused: what the path is, or the error
};

std::string WhatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Reads the whole file when it is a regular file of at most `limit` bytes. The kind is checked
// before opening (opening a FIFO for reading waits for a writer; some devices act on open) and
// again on the open descriptor, which is opened without waiting; the read stops past `limit`
// whatever the size said, so a file that grows, or a device in its place, cannot fill memory.
ReadOutcome ReadRegularFile(const fs::path& path, std::uintmax_t limit, std::string& text) {
  auto refused = [](std::string why) {
    return ReadOutcome{ReadOutcome::Kind::Refused, std::move(why)};
  };
  const std::string tooLarge =
      "holds more than the " + std::to_string(limit >> 20) + " MB a preferences file may hold";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {ReadOutcome::Kind::Missing, {}};
    return refused(LastError().message());
  }
  if (!S_ISREG(info.st_mode))
    return refused("is " + WhatItIs(info.st_mode) + ", not a regular file");
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {ReadOutcome::Kind::Missing, {}};
    return refused(LastError().message());
  }
  ReadOutcome outcome;
  if (::fstat(fd, &info) != 0) {
    outcome = refused(LastError().message());
  } else if (!S_ISREG(info.st_mode)) {
    outcome = refused("is " + WhatItIs(info.st_mode) + ", not a regular file");
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    outcome = refused(tooLarge + " (" + std::to_string(info.st_size) + " bytes)");
  } else {
    char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) break;
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        outcome = refused(LastError().message());
        break;
      }
    }
    if (outcome.kind == ReadOutcome::Kind::Read && text.size() > limit)
      outcome = refused(tooLarge);  // it grew while being read
  }
  ::close(fd);
  if (outcome.kind != ReadOutcome::Kind::Read) text.clear();
  return outcome;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

std::int64_t IntOf(const PrefsStore::Values& values, std::string_view key) {
  auto it = values.find(key);
  if (it == values.end()) return 0;
  const auto* i = std::get_if<std::int32_t>(&it->second);
  return i ? *i : 0;
}

}  // namespace

std::error_code PrefsFileOps::WriteDurably(const fs::path& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return LastError();
  std::error_code result = WriteAllAndSync(
      fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (::close(fd) != 0 && !result) result = LastError();
  return result;
}

std::error_code PrefsFileOps::Rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

// ---- the lock beside the file ----------------------------------------------------------------

// Holds the flock on "<name>.lock" while alive. Another copy holds it only for one write, so a
// short wait is enough; past it the caller gives up rather than freezing the game.
class FilePrefsStore::Lock {
 public:
  static constexpr auto kWait = std::chrono::seconds(3);

  explicit Lock(FilePrefsStore& store) {
    if (store.lockFd_ < 0) {
      const fs::path lockPath = WithSuffix(store.path_, ".lock");
      store.lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (store.lockFd_ < 0) {
        error_ = "cannot open " + Quoted(lockPath) + ": " + LastError().message();
        return;
      }
    }
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (::flock(store.lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
        error_ = errno == EWOULDBLOCK
                     ? "another copy of the game kept " + Quoted(WithSuffix(store.path_, ".lock")) +
                           " locked for more than 3 s"
                     : "cannot lock " + Quoted(WithSuffix(store.path_, ".lock")) + ": " +
                           LastError().message();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fd_ = store.lockFd_;
  }
  ~Lock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// ---- the file store --------------------------------------------------------------------------

FilePrefsStore::FilePrefsStore(fs::path path, PrefsSchema schema, std::unique_ptr<PrefsFileOps> ops)
    : path_(std::move(path)),
      schema_(std::move(schema)),
      ops_(ops ? std::move(ops) : std::make_unique<PrefsFileOps>()) {
  Load();
}

FilePrefsStore::~FilePrefsStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

fs::path FilePrefsStore::DefaultPath() {
  const fs::path base = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? fs::path() : base / "rps-arena" / "prefs.json";
}

void FilePrefsStore::Load() {
  if (path_.empty()) {
    writable_ = false;
    Log::Warning("prefs: no config or home folder is known; preferences last for this run only");
    return;
  }
  if (!StaleTemps().empty()) {
    Lock lock(*this);
    if (lock.held()) RemoveStaleTemps();
  }

  std::string text;
  const ReadOutcome read = ReadRegularFile(path_, kMaxFileBytes, text);
  if (read.kind == ReadOutcome::Kind::Missing) return;  // first run
  if (read.kind == ReadOutcome::Kind::Refused) {
    writable_ = false;
    Log::Warning("prefs: cannot read " + Quoted(path_) + ": " + read.why +
                 "; starting from defaults, the file is left as it is and changes are not saved");
    return;
  }
  PrefsParse parse = ParsePrefsText(text, schema_);
  if (!parse.parsed) {
    KeepAside(parse.error);
    return;
  }
  ReportProblems(parse.problems);
  kept_ = std::move(parse.kept);
  RememberCounters(parse.values);
  // Loading is not a change: nothing is written until a value differs from the file.
  ReplaceValues(std::move(parse.values));
}

std::vector<fs::path> FilePrefsStore::StaleTemps() const {
  const fs::path folder = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
  const std::string prefix = path_.filename().string() + ".tmp-";
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos)
      found.push_back(it->path());
  }
  return found;
}

void FilePrefsStore::RemoveStaleTemps() const {
  // Temp files exist only while their writer holds the lock, so under the lock every one is
  // left over from a run that was killed mid-write.
  for (const fs::path& temp : StaleTemps()) {
    std::error_code ignored;
    if (fs::remove(temp, ignored))
      Log::Info("prefs: removed " + Quoted(temp) + ", left by an interrupted write");
  }
}

void FilePrefsStore::ReportProblems(const std::vector<std::string>& problems) const {
  for (const std::string& problem : problems)
    Log::Warning("prefs: " + Quoted(path_) + ": " + problem +
                 "; its text stays in the file until this key is set again");
}

void FilePrefsStore::RememberCounters(const Values& values) {
  counterBase_.clear();
  for (const auto& [key, kind] : schema_.keys)
    if (kind == PrefsSchema::Kind::Counter) counterBase_[key] = IntOf(values, key);
}

void FilePrefsStore::KeepAside(std::string_view reason) {
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = WithSuffix(path_, ".corrupt-" + std::to_string(n));
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(aside, ignored))) break;
  }
  if (std::error_code error = ops_->Rename(path_, aside)) {
    writable_ = false;
    Log::Warning(
        "prefs: " + Quoted(path_) + " " + std::string(reason) + "; it could not be moved to " +
        Quoted(aside) + " (" + error.message() +
        "), so it is left as it is, the game starts from defaults and changes are not saved");
    return;
  }
  Log::Warning("prefs: " + Quoted(path_) + " " + std::string(reason) + "; kept it as " +
               Quoted(aside) + " and starting from defaults");
}

void FilePrefsStore::ReportWriteFailure(std::string_view reason) {
  if (failureReported_) return;
  failureReported_ = true;
  Log::Warning("prefs: could not write " + Quoted(path_) + ": " + std::string(reason) +
               "; any old file is unchanged and the values are kept for the next try");
}

PrefsStore::Values FilePrefsStore::Merge(const Values& mine, const PrefsParse& onDisk) const {
  // Keys this run did not set follow the file, which another copy may have changed.
  Values merged = onDisk.values;
  for (const std::string& key : changedKeys()) {
    auto it = mine.find(key);
    if (it == mine.end()) continue;
    merged.insert_or_assign(key, it->second);
  }
  for (const auto& [key, kind] : schema_.keys) {
    if (kind != PrefsSchema::Kind::Counter) continue;
    // No base when the run started without a file: every count of this run is its own.
    auto base = counterBase_.find(key);
    const std::int64_t increment =
        IntOf(mine, key) - (base == counterBase_.end() ? 0 : base->second);
    if (increment == 0) continue;
    const std::int64_t sum = IntOf(onDisk.values, key) + increment;
    merged.insert_or_assign(key, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                     sum, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max())));
  }
  return merged;
}

bool FilePrefsStore::Persist(const Values& values) {
  if (!writable_) return false;

  const fs::path folder = path_.parent_path();
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) {
    ReportWriteFailure("creating the folder " + Quoted(folder) + " failed: " + error.message());
    return false;
  }
  Lock lock(*this);
  if (!lock.held()) {
    ReportWriteFailure(lock.error());
    return false;
  }

  // What the file holds now: another copy may have written since this one last looked.
  Values merged = values;
  std::map<std::string, std::string, std::less<>> kept;
  if (!wipedSinceWrite()) {
    kept = kept_;
    std::string text;
    const ReadOutcome read = ReadRegularFile(path_, kMaxFileBytes, text);
    if (read.kind == ReadOutcome::Kind::Refused) {
      ReportWriteFailure("it " + read.why);
      return false;
    }
    if (read.kind == ReadOutcome::Kind::Read) {
      PrefsParse onDisk = ParsePrefsText(text, schema_);
      if (onDisk.parsed) {
        merged = Merge(values, onDisk);
        kept = std::move(onDisk.kept);
      } else {
        // Someone wrote over it with text that is not ours: keep that, then write this run's.
        KeepAside(onDisk.error);
        if (!writable_) return false;
      }
    }
    // A missing file was removed behind this run's back: its own values are the best there are.
  }
  for (auto it = kept.begin(); it != kept.end();) {
    if (!merged.count(it->first)) {
      ++it;
      continue;
    }
    Log::Warning("prefs: " + Quoted(path_) + ": key '" + it->first + "' held " + it->second +
                 ", which could not be read; it is now replaced");
    it = kept.erase(it);
  }

  // The new text goes next to the old file so that the rename stays within one file system.
  const fs::path temp = WithSuffix(path_, ".tmp-" + std::to_string(::getpid()));
  if ((error = ops_->WriteDurably(temp, DumpPrefsText(merged, kept)))) {
    const std::string message = error.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    ReportWriteFailure("writing " + Quoted(temp) + " failed: " + message);
    return false;
  }
  if ((error = ops_->Rename(temp, path_))) {
    const std::string message = error.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    ReportWriteFailure("renaming " + Quoted(temp) + " over it failed: " + message);
    return false;
  }
  SyncFolder(folder.string());
  if (failureReported_) {
    failureReported_ = false;
    Log::Info("prefs: wrote " + Quoted(path_) + " again");
  }
  kept_ = std::move(kept);
  RememberCounters(merged);
  ReplaceValues(std::move(merged));
  return true;
}

}  // namespace engine
