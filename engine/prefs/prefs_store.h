#pragma once
// The preferences store: string keys mapped to 32-bit ints or strings that outlive the process.
// The game reads and writes it from the main thread; the engine calls CommitIfDirty() at the end
// of every frame so that a change becomes durable in the frame it happens.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace engine {

class PrefsStore {
 public:
  using Value = std::variant<std::int32_t, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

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

  // Writes the values out now, changed or not. False when the write failed; the values stay in
  // memory and the next commit tries again.
  bool Save();
  // Writes only when something changed since the last successful write.
  void CommitIfDirty();
  bool dirty() const { return dirty_; }

  const Values& values() const { return values_; }

 protected:
  PrefsStore() = default;
  explicit PrefsStore(Values initial) : values_(std::move(initial)) {}

  // Takes values as they already are on disk: not a change.
  void ReplaceValues(Values values);
  // Makes the values durable; false when that failed (the store reports it itself).
  virtual bool Persist(const Values& values) = 0;

 private:
  void Store(std::string_view key, Value value);

  Values values_;
  bool dirty_ = false;
};

// Keeps everything in memory; counts the writes a file store would have made.
class MemoryPrefsStore final : public PrefsStore {
 public:
  MemoryPrefsStore() = default;
  explicit MemoryPrefsStore(Values initial) : PrefsStore(std::move(initial)) {}

  int writeCount() const { return writeCount_; }

 protected:
  bool Persist(const Values&) override {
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
class FilePrefsStore final : public PrefsStore {
 public:
  // Reads the file at once. A missing file is an empty store; a file that does not parse is
  // renamed to "<name>.corrupt-<n>" and the store starts empty; a file that cannot be read is
  // left alone, the store starts empty and never writes over it.
  explicit FilePrefsStore(std::filesystem::path path, std::unique_ptr<PrefsFileOps> ops = nullptr);

  // $XDG_CONFIG_HOME/rps-arena/prefs.json, else ~/.config/rps-arena/prefs.json; empty when
  // neither a config folder nor a home folder is known.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& path() const { return path_; }
  // False after the file could not be read: writing would destroy what is in it.
  bool writable() const { return writable_; }

 protected:
  bool Persist(const Values& values) override;

 private:
  void Load();
  void KeepAside(std::string_view reason);
  void ReportWriteFailure(std::string_view reason);

  std::filesystem::path path_;
  std::unique_ptr<PrefsFileOps> ops_;
  bool writable_ = true;
  bool failureReported_ = false;  // one warning per run of failed writes, not one per frame
};

}  // namespace engine
