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
#include "engine/io/bounded_read.h"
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

bool PrefsStore::Save(Wait wait) {
  if (!Persist(values_, wait)) return false;
  dirty_ = false;
  changed_.clear();
  wiped_ = false;
  return true;
}

bool PrefsStore::CommitIfDirty(Wait wait) { return !dirty_ || Save(wait); }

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
  std::error_code result =
      WriteAllAndSync(fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (::close(fd) != 0 && !result) result = LastError();
  return result;
}

std::error_code PrefsFileOps::Rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

// ---- the lock beside the file ----------------------------------------------------------------

// Holds the flock on "<name>.lock" while alive. Another copy holds it only for one write, so a
// short wait is enough at exit; during a frame the lock is only tried, and a busy lock leaves the
// write to a later frame rather than freezing the game.
class FilePrefsStore::Lock {
 public:
  static constexpr auto kWait = std::chrono::seconds(3);

  Lock(FilePrefsStore& store, Wait wait) {
    const fs::path lockPath = WithSuffix(store.path_, ".lock");
    if (store.lockFd_ < 0) {
      store.lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (store.lockFd_ < 0) {
        error_ = "cannot open " + Quoted(lockPath) + ": " + LastError().message();
        return;
      }
    }
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (::flock(store.lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        error_ = "cannot lock " + Quoted(lockPath) + ": " + LastError().message();
        return;
      }
      if (wait == Wait::No || std::chrono::steady_clock::now() > until) {
        busy_ = true;
        error_ = "another copy of the game keeps " + Quoted(lockPath) + " locked";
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
  // Held by another copy (rather than failing).
  bool busy() const { return busy_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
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
    // A copy holding the lock is writing: its temp file is not stale, and ours wait for later.
    Lock lock(*this, Wait::No);
    if (lock.held()) RemoveStaleTemps();
  }

  std::string text;
  const FileRead read = ReadRegularFile(path_, kMaxFileBytes, "a preferences file", text);
  if (read.kind == FileRead::Kind::Missing) return;  // first run
  if (read.kind == FileRead::Kind::Refused) {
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

bool FilePrefsStore::Persist(const Values& values, Wait wait) {
  if (!writable_) return false;

  const fs::path folder = path_.parent_path();
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) {
    ReportWriteFailure("creating the folder " + Quoted(folder) + " failed: " + error.message());
    return false;
  }
  // One wait is enough: once a wait has run out, later writes (the engine's last commit after
  // the exit's save) only try.
  if (boundedWaitRanOut_) wait = Wait::No;
  Lock lock(*this, wait);
  if (!lock.held()) {
    if (!lock.busy()) {
      ReportWriteFailure(lock.error());
      return false;
    }
    // Tried again by the next commit; said once the lock has stayed busy for a while.
    const auto now = std::chrono::steady_clock::now();
    if (!busySince_) busySince_ = now;
    if (wait == Wait::Bounded) boundedWaitRanOut_ = true;
    if (wait == Wait::Bounded || now - *busySince_ >= Lock::kWait)
      ReportWriteFailure(lock.error() + " for more than 3 s");
    return false;
  }
  busySince_.reset();
  boundedWaitRanOut_ = false;

  // What the file holds now: another copy may have written since this one last looked.
  Values merged = values;
  std::map<std::string, std::string, std::less<>> kept;
  if (!wipedSinceWrite()) {
    kept = kept_;
    std::string text;
    const FileRead read = ReadRegularFile(path_, kMaxFileBytes, "a preferences file", text);
    if (read.kind == FileRead::Kind::Refused) {
      ReportWriteFailure("it " + read.why);
      return false;
    }
    if (read.kind == FileRead::Kind::Read) {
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
  // Never written larger than the reader takes: the next start would have to leave it alone.
  const std::string text = DumpPrefsText(merged, kept);
  if (text.size() > kMaxFileBytes) {
    ReportWriteFailure("its new text would take " + std::to_string(text.size()) +
                       " bytes, more than the " + SizeText(kMaxFileBytes) +
                       " a preferences file may hold, so it was not written");
    return false;
  }
  const fs::path temp = WithSuffix(path_, ".tmp-" + std::to_string(::getpid()));
  if ((error = ops_->WriteDurably(temp, text))) {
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
