/*
 * Keeps preferences in a map in memory and saves them as one JSON object on disk. Setters go
 * through Store, which marks the store dirty only on a real change; CommitIfDirty then calls Save,
 * which hands the whole map to Persist. The file store loads once, in its constructor, and from
 * then on only writes. Each write goes to a temporary file that is flushed and renamed over the
 * old one, so a reader finds either the old text or the new. When loading fails in a way that puts
 * existing data at risk, writable_ turns false and Persist refuses for the rest of the run.
 */
#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

// ---- the map ---------------------------------------------------------------------------------

std::int32_t PrefsStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  // get_if yields null when the key holds a string, so a value of the wrong kind reads as 0 and
  // does not throw.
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
  // An already empty store stays as it was, so clearing it twice costs no second write.
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

// Variants compare kind as well as content: replacing the int 3 with the string "3" is a change,
// while setting 3 again is not. The last setter decides which kind a key holds.
void PrefsStore::Store(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Several owners rewrite their key with the same value every start; that costs no write.
    if (it->second == value) return;
    it->second = std::move(value);
  }
  dirty_ = true;
}

void PrefsStore::ReplaceValues(Values values) {
  values_ = std::move(values);
  dirty_ = false;
}

bool PrefsStore::Save() {
  // The dirty flag falls only after Persist succeeds, so a failed write leaves it set and the next
  // CommitIfDirty tries again.
  if (!Persist(values_)) return false;
  dirty_ = false;
  return true;
}

void PrefsStore::CommitIfDirty() {
  if (dirty_) Save();
}

// ---- file steps ------------------------------------------------------------------------------

namespace {

// Reads errno, so call it straight after the failing call, before another one such as close can
// overwrite the value.
std::error_code LastError() { return {errno, std::system_category()}; }

std::string Quoted(const fs::path& path) {
  // Appended rather than "'" + temporary, which GCC 12 warns about falsely (-Wrestrict).
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// Reads the whole file; ENOENT in the result means there is no file.
std::error_code ReadWholeFile(const fs::path& path, std::string& text) {
  // On an error, text may already hold part of the file; the caller must check the result before
  // using it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  char buffer[8192];
  std::error_code result;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      result = LastError();
      break;
    }
  }
  ::close(fd);
  return result;
}

// The rename itself is durable only once the folder's entry is on disk.
void SyncFolder(const fs::path& folder) {
  // A path without a folder part, such as "prefs.json", lives in the current directory, hence ".".
  // Failures here are not reported: by this time the rename has already taken effect.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Dump(const PrefsStore::Values& values, const fs::path& path) {
  json object = json::object();
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      object[key] = *i;
    else
      object[key] = std::get<std::string>(value);
  }
  try {
    return object.dump(2) + "\n";
  } catch (const json::type_error&) {
    // JSON text must be UTF-8; the file keeps the rest of the text rather than nothing.
    Log::Warning("prefs: a key or text for " + Quoted(path) +
                 " is not valid UTF-8; its bad bytes are written as U+FFFD");
    return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  }
}

}  // namespace

std::error_code PrefsFileOps::WriteDurably(const fs::path& path, std::string_view text) {
  // O_TRUNC clears a leftover with the same name, and O_NOFOLLOW makes the open fail if the last
  // path component is a symbolic link.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return LastError();
  std::error_code result;
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      result = LastError();
      break;
    }
    // write may take fewer bytes than asked: if 4096 of 10000 are accepted, the loop goes on with
    // the remaining 5904.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  // The first error is the one returned. close is still called after a failed write or fsync, so
  // the descriptor is released either way.
  if (!result && ::fsync(fd) != 0) result = LastError();
  if (::close(fd) != 0 && !result) result = LastError();
  return result;
}

std::error_code PrefsFileOps::Rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

// ---- the file store --------------------------------------------------------------------------

FilePrefsStore::FilePrefsStore(fs::path path, std::unique_ptr<PrefsFileOps> ops)
    : path_(std::move(path)), ops_(ops ? std::move(ops) : std::make_unique<PrefsFileOps>()) {
  // Runs last because Load may already need ops_ to rename a file it cannot use.
  Load();
}

fs::path FilePrefsStore::DefaultPath() {
  const fs::path tail = fs::path("rps-arena") / "prefs.json";
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config && fs::path(config).is_absolute()) return fs::path(config) / tail;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / tail;
  // With HOME unset or empty, the user database still gives a home folder. If that fails too, the
  // empty path makes Load turn writing off.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return fs::path(entry->pw_dir) / ".config" / tail;
  return {};
}

void FilePrefsStore::Load() {
  if (path_.empty()) {
    writable_ = false;
    Log::Warning("prefs: no config or home folder is known; preferences last for this run only");
    return;
  }
  std::string text;
  if (std::error_code error = ReadWholeFile(path_, text)) {
    if (error == std::errc::no_such_file_or_directory) return;  // first run
    writable_ = false;
    Log::Warning("prefs: cannot read " + Quoted(path_) + ": " + error.message() +
                 "; starting from defaults, the file is left as it is and changes are not saved");
    return;
  }

  json document;
  try {
    // An empty file is not valid JSON either, so it throws here and is moved aside like any other
    // broken text.
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    KeepAside(std::string("does not parse (") + e.what() + ")");
    return;
  }
  if (!document.is_object()) {
    KeepAside(std::string("holds a JSON ") + document.type_name() + ", not an object");
    return;
  }
  // Filled separately and handed over only once every entry has passed. A single unsuitable entry,
  // such as 5.0, which parses as a floating-point number, sends the whole file aside and leaves
  // the store empty.
  Values loaded;
  for (const auto& [key, value] : document.items()) {
    if (value.is_string()) {
      loaded.emplace(key, value.get<std::string>());
    } else if (value.is_number_integer() && value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
      loaded.emplace(key, value.get<std::int32_t>());
    } else {
      const std::string what = value.is_number() ? std::string("a number that is not a 32-bit int")
                                                 : std::string("a ") + value.type_name();
      KeepAside("holds " + what + " under key '" + key + "'");
      return;
    }
  }
  // Loading is not a change: nothing is written until a value differs from the file.
  ReplaceValues(std::move(loaded));
}

void FilePrefsStore::KeepAside(std::string_view reason) {
  fs::path aside;
  // Takes the first free number, so earlier copies survive: with .corrupt-1 and .corrupt-2
  // present, the file becomes .corrupt-3. symlink_status does not follow links, so a dangling link
  // also counts as taken.
  for (int n = 1;; ++n) {
    aside = path_;
    aside += ".corrupt-" + std::to_string(n);
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(aside, ignored))) break;
  }
  if (std::error_code error = ops_->Rename(path_, aside)) {
    // The unusable file still sits at path_, and a later save would replace it. After a successful
    // move writable_ stays true and the next save creates a fresh file.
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
  // Commits may retry every frame, so only the first failure of a run is logged; Persist resets
  // the flag after a successful write.
  if (failureReported_) return;
  failureReported_ = true;
  Log::Warning("prefs: could not write " + Quoted(path_) + ": " + std::string(reason) +
               "; any old file is unchanged and the values are kept for the next try");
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

  // The new text goes next to the old file so that the rename stays within one file system.
  fs::path temp = path_;
  // The process id keeps two running copies from writing into the same temporary file.
  temp += ".tmp-" + std::to_string(::getpid());
  if ((error = ops_->WriteDurably(temp, Dump(values, path_)))) {
    const std::string message = error.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    ReportWriteFailure("writing " + Quoted(temp) + " failed: " + message);
    return false;
  }
  // Renaming comes only after WriteDurably has flushed the text; in the other order a crash could
  // leave the real name pointing at incomplete data. If either step fails, the temporary file is
  // removed and the old file stays untouched.
  if ((error = ops_->Rename(temp, path_))) {
    const std::string message = error.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    ReportWriteFailure("renaming " + Quoted(temp) + " over it failed: " + message);
    return false;
  }
  SyncFolder(folder);
  if (failureReported_) {
    failureReported_ = false;
    Log::Info("prefs: wrote " + Quoted(path_) + " again");
  }
  return true;
}

}  // namespace engine
