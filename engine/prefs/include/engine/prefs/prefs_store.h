#pragma once
// The preferences store: string keys mapped to 32-bit ints or strings that outlive the process.
// The game reads and writes it from the main thread; the engine calls CommitIfDirty() at the end
// of every frame so that a change becomes durable in the frame it happens.
//
// The file store shares its file with other running copies of the game: every write takes a lock
// beside the file, reads the file again and adds this run's increments to the counters, so two
// copies that each count 300 rounds leave 600 (see FilePrefsStore).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/prefs/prefs_parse.h"

namespace engine {

class PrefsStore {
 public:
  using Value = PrefsValue;
  using Values = PrefsValues;

  virtual ~PrefsStore() = default;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // The stored int; 0 when the key is absent or holds a string.
  std::int32_t GetInt(std::string_view key) const;
  void SetInt(std::string_view key, std::int32_t value);
  // The stored string; empty when the key is absent or holds an int.
  std::string GetString(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  // Whether any value, int or string, is stored under the key.
  bool HasKey(std::string_view key) const;
  void DeleteAll();

  // How long a write may wait for another copy of the game that holds the file: not at all
  // during a frame (the values stay changed and a later commit writes them), a few seconds at
  // exit.
  enum class Wait { No, Bounded };

  // Writes the values out now, changed or not. False when the write failed (or found the file
  // busy); the values stay in memory and the next commit tries again.
  bool Save(Wait wait = Wait::Bounded);
  // Writes only when something changed since the last successful write. False when there was a
  // change and it could not be written.
  bool CommitIfDirty(Wait wait = Wait::Bounded);
  bool dirty() const { return dirty_; }

  const Values& values() const { return values_; }

 protected:
  PrefsStore() = default;
  explicit PrefsStore(Values initial) : values_(std::move(initial)) {}

  // Takes values as they already are on disk: not a change.
  void ReplaceValues(Values values);
  // Makes the values durable; false when that failed (the store reports it itself). A store that
  // merges with what others wrote may take the merged values with ReplaceValues.
  virtual bool Persist(const Values& values, Wait wait) = 0;

  // The keys set since the last successful write, and whether everything was deleted since.
  const std::set<std::string, std::less<>>& changedKeys() const { return changed_; }
  bool wipedSinceWrite() const { return wiped_; }
  // Whether the store holds entries beyond values(), which DeleteAll must still remove.
  virtual bool HoldsUnreadEntries() const { return false; }

 private:
  void Store(std::string_view key, Value value);

  Values values_;
  std::set<std::string, std::less<>> changed_;
  bool wiped_ = false;
  bool dirty_ = false;
};

// Keeps everything in memory; counts the writes a file store would have made.
class MemoryPrefsStore final : public PrefsStore {
 public:
  MemoryPrefsStore() = default;
  explicit MemoryPrefsStore(Values initial) : PrefsStore(std::move(initial)) {}

  int writeCount() const { return writeCount_; }

 protected:
  bool Persist(const Values&, Wait) override {
    ++writeCount_;
    return true;
  }

 private:
  int writeCount_ = 0;
};

// The file steps of FilePrefsStore, swappable so that tests can make one of them fail.
class PrefsFileOps {
 public:
  virtual ~PrefsFileOps() = default;
  // Writes the whole text to a new file and flushes it to disk before returning.
  virtual std::error_code WriteDurably(const std::filesystem::path& path, std::string_view text);
  virtual std::error_code Rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to);
};

// A JSON object on disk mapping each key to an integer or a string.
//
// Reading: only a regular file of at most kMaxFileBytes is read (a FIFO, a device, a folder or a
// larger file is left alone, the store starts from defaults and never writes over it). A file
// that is not a JSON object is renamed to "<name>.corrupt-<n>" and the store starts empty. An
// entry whose value does not fit its key (see PrefsSchema) is reported by name and reads as
// absent, while its text stays in the file until this run sets that key.
//
// Writing: under an flock on "<name>.lock" (only tried during a frame, waited for a few seconds
// at exit), the file is read again; keys this run did not set
// take the file's values, counters get this run's increments added to the file's value, and the
// result goes to "<name>.tmp-<pid>", is flushed and renamed over the file. Temp files left by a
// killed run are removed at start, under the same lock.
class FilePrefsStore final : public PrefsStore {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  explicit FilePrefsStore(std::filesystem::path path, PrefsSchema schema = {},
                          std::unique_ptr<PrefsFileOps> ops = nullptr);
  ~FilePrefsStore() override;

  // $XDG_CONFIG_HOME/rps-arena/prefs.json, else ~/.config/rps-arena/prefs.json; empty when
  // neither a config folder nor a home folder is known.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& path() const { return path_; }
  // False after the file could not be read: writing would destroy what is in it.
  bool writable() const { return writable_; }
  // Entries of the file that this store could not take, as their JSON text, by key.
  const std::map<std::string, std::string, std::less<>>& keptAside() const { return kept_; }

 protected:
  bool Persist(const Values& values, Wait wait) override;
  bool HoldsUnreadEntries() const override { return !kept_.empty(); }

 private:
  class Lock;
  void Load();
  // Temp files of ours beside the file ("<name>.tmp-<pid>"); removed only under the lock.
  std::vector<std::filesystem::path> StaleTemps() const;
  void RemoveStaleTemps() const;
  void KeepAside(std::string_view reason);
  void ReportWriteFailure(std::string_view reason);
  void ReportProblems(const std::vector<std::string>& problems) const;
  // This run's values laid over the file's current ones (`onDisk`).
  Values Merge(const Values& mine, const PrefsParse& onDisk) const;
  void RememberCounters(const Values& values);

  std::filesystem::path path_;
  PrefsSchema schema_;
  std::unique_ptr<PrefsFileOps> ops_;
  std::map<std::string, std::string, std::less<>> kept_;
  // Each counter as the file held it at the last read or write: the base of this run's increments.
  std::map<std::string, std::int64_t, std::less<>> counterBase_;
  int lockFd_ = -1;
  // Since when commits have found the lock held by another copy.
  std::optional<std::chrono::steady_clock::time_point> busySince_;
  bool boundedWaitRanOut_ = false;  // a write waited its few seconds in vain
  bool writable_ = true;
  bool failureReported_ = false;  // one warning per run of failed writes, not one per frame
};

}  // namespace engine
