/*
 * Checks a preferences store that keeps integers and strings in memory or in a JSON file. The
 * in-memory store shows when a commit counts as a write, and the file tests add what happens to
 * the file itself: round trips, failed renames, broken content and paths that cannot be read. Most
 * file tests reopen the path with a second store, so they compare what was really written. Each of
 * them works in its own temporary folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace fs = std::filesystem;
using engine::FilePrefsStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPrefsStore;

namespace {

// Gives the exact bytes, or an empty string if the file cannot be opened, so existence has to be
// checked on its own where it matters.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes when the statement ends, so a store opened on the next line sees the
// full text.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lets a test break the rename step of a file store while it is alive.
class FlakyOps : public engine::PrefsFileOps {
 public:
  // Failed attempts are counted as well. Otherwise the call goes on to the base class, so a
  // recovered store really replaces its file.
  std::error_code Rename(const fs::path& from, const fs::path& to) override {
    ++renames;
    if (failRename) return std::make_error_code(std::errc::read_only_file_system);
    return PrefsFileOps::Rename(from, to);
  }
  bool failRename = false;
  int renames = 0;
};

class PrefsFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters inside this buffer, which is why the name is a modifiable
    // string and is read back afterwards.
    std::string pattern = (fs::path(testing::TempDir()) / "prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Counts every entry directly in the folder, whatever its name, so a result of 1 means that
  // nothing at all lies beside the preferences.
  int FilesInDir() const {
    return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
  fs::path path_;
};

}  // namespace

// A key that holds the other type reads as the default yet still exists, so HasKey is the only way
// to tell it from an absent one.
TEST(PrefsStore, ReadsDefaultsForAbsentOrOtherTypedKeys) {
  MemoryPrefsStore store;
  EXPECT_EQ(store.GetInt("sim"), 0);
  EXPECT_EQ(store.GetString("Language"), "");
  EXPECT_FALSE(store.HasKey("sim"));

  store.SetString("sim", "three");
  store.SetInt("Language", 7);
  EXPECT_TRUE(store.HasKey("sim"));
  EXPECT_EQ(store.GetInt("sim"), 0);
  EXPECT_EQ(store.GetString("Language"), "");

  store.SetInt("sim", 3);  // a key changes type when written with the other one
  EXPECT_EQ(store.GetInt("sim"), 3);
  EXPECT_EQ(store.GetString("sim"), "");

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("sim"));
  EXPECT_FALSE(store.HasKey("Language"));
}

// Setters mark the store dirty only when a value differs, and a commit clears the mark. Calling
// commit every frame therefore costs no write unless something changed.
TEST(PrefsStore, CommitWritesOnlyAfterAChange) {
  MemoryPrefsStore store;
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 0);

  store.SetInt("sim", 1);
  store.SetString("backgroundColor", "0.500|0.500|0.500|1.000");
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 1);  // every change of one frame in one write
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 1);

  store.SetInt("sim", 1);  // rewriting the same value is no change
  store.SetString("backgroundColor", "0.500|0.500|0.500|1.000");
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 1);

  store.DeleteAll();
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 2);
  store.DeleteAll();  // already empty
  store.CommitIfDirty();
  EXPECT_EQ(store.writeCount(), 2);

  EXPECT_TRUE(store.Save());  // write-out happens even with nothing changed
  EXPECT_EQ(store.writeCount(), 3);
}

TEST_F(PrefsFile, RoundTripsIntsAndStringsThroughTheFile) {
  {
    // Created before the store so that anything logged while loading is caught.
    LogCapture capture;
    FilePrefsStore store(path_);
    EXPECT_TRUE(capture.lines().empty()) << "a missing file is a first run, not a problem";
    store.SetInt("sim", 42);
    store.SetInt("low", INT_MIN);
    store.SetInt("high", INT_MAX);
    store.SetString("Language", "Japanese");
    store.SetString("empty", "");
    store.SetString("greeting", "Привет, 日本語, ğ 🪨📄✂️ \"quoted\"\n");
    store.SetString("ключ", "値");
    store.CommitIfDirty();
  }
  const std::string text = ReadFile(path_);
  // The match includes the single space after the colon, so this check depends on the file's
  // layout as well as on the value being a bare integer.
  EXPECT_NE(text.find("\"sim\": 42"), std::string::npos) << text;  // ints stay ints
  EXPECT_EQ(FilesInDir(), 1) << "no temporary file is left behind";

  FilePrefsStore again(path_);
  EXPECT_FALSE(again.dirty());
  EXPECT_EQ(again.GetInt("sim"), 42);
  EXPECT_EQ(again.GetInt("low"), INT_MIN);
  EXPECT_EQ(again.GetInt("high"), INT_MAX);
  EXPECT_EQ(again.GetString("Language"), "Japanese");
  // Needed beside the next check, because an absent key also reads as an empty string.
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("empty"), "");
  EXPECT_EQ(again.GetString("greeting"), "Привет, 日本語, ğ 🪨📄✂️ \"quoted\"\n");
  EXPECT_EQ(again.GetString("ключ"), "値");

  again.DeleteAll();
  again.CommitIfDirty();
  FilePrefsStore wiped(path_);
  EXPECT_TRUE(wiped.values().empty());
  EXPECT_FALSE(wiped.HasKey("sim"));
}

TEST_F(PrefsFile, WritesOnlyWhenDirtyAndCreatesMissingFolders) {
  const fs::path nested = dir_ / "a" / "b" / "prefs.json";
  FilePrefsStore store(nested);
  store.CommitIfDirty();
  EXPECT_FALSE(fs::exists(nested.parent_path())) << "reading alone creates nothing";

  store.SetInt("adTime", 2);
  store.CommitIfDirty();
  ASSERT_TRUE(fs::exists(nested));
  const auto written = fs::last_write_time(nested);
  // Puts the timestamp an hour back, so that even a rewrite within the same clock tick would be
  // noticed below.
  fs::last_write_time(nested, written - std::chrono::hours(1));
  store.SetInt("adTime", 2);
  store.CommitIfDirty();
  EXPECT_EQ(fs::last_write_time(nested), written - std::chrono::hours(1));
}

TEST_F(PrefsFile, FailedRenameLeavesTheOldFileWholeAndRetries) {
  auto ops = std::make_unique<FlakyOps>();
  // Keeps access to the object after its ownership moves into the store, and must not be used once
  // that store is gone.
  FlakyOps& flaky = *ops;
  {
    FilePrefsStore first(path_);
    first.SetInt("sim", 1);
    first.CommitIfDirty();
  }
  const std::string before = ReadFile(path_);

  FilePrefsStore store(path_, std::move(ops));
  flaky.failRename = true;
  LogCapture capture;
  store.SetInt("sim", 2);
  store.SetString("Language", "Korean");
  store.CommitIfDirty();
  store.CommitIfDirty();
  EXPECT_FALSE(store.Save());

  // Two commits and a Save each reach the rename step, since a failure leaves the store dirty and
  // the next commit tries again.
  EXPECT_EQ(flaky.renames, 3);
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(FilesInDir(), 1) << "the temporary file is removed";
  ASSERT_EQ(capture.lines().size(), 1u) << "one warning, not one per frame";
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(capture.Contains(path_.string()));
  EXPECT_TRUE(capture.Contains("Read-only file system"));
  EXPECT_EQ(store.GetInt("sim"), 2);
  EXPECT_TRUE(store.dirty());

  // From here renames work again. The commit succeeds without another setter call because the
  // earlier changes are still pending.
  flaky.failRename = false;
  store.CommitIfDirty();
  EXPECT_FALSE(store.dirty());
  FilePrefsStore reread(path_);
  EXPECT_EQ(reread.GetInt("sim"), 2);
  EXPECT_EQ(reread.GetString("Language"), "Korean");
}

TEST_F(PrefsFile, UnparsableFileIsKeptAsideAndTheStoreStartsEmpty) {
  // One unsuitable value condemns the whole file here: a fraction, a boolean, null, a nested
  // object or a number beyond 32 bits is treated just like text that is not JSON.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"not JSON", "{\"sim\": 4,"},
      {"empty file", ""},
      {"an array", "[1, 2]"},
      {"a fraction", "{\"sim\": 1.5}"},
      {"beyond 32 bits", "{\"sim\": 4294967296}"},
      {"a boolean", "{\"musicBool\": true}"},
      {"a nested object", "{\"a\": {}}"},
      {"null", "{\"a\": null}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty folder for each case makes the numbering of files set aside start again at 1.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path aside1 = path_.string() + ".corrupt-1";
    const fs::path aside2 = path_.string() + ".corrupt-2";

    WriteFile(path_, c.text);
    {
      LogCapture capture;
      FilePrefsStore store(path_);
      EXPECT_TRUE(store.values().empty());
      // The bad file is renamed away, which leaves the path free for the fresh file written below.
      EXPECT_FALSE(fs::exists(path_));
      EXPECT_EQ(ReadFile(aside1), c.text);
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
      EXPECT_TRUE(capture.Contains(aside1.string()));
      store.SetInt("sim", 1);  // the game goes on with a fresh file
      store.CommitIfDirty();
      EXPECT_EQ(FilePrefsStore(path_).GetInt("sim"), 1);
    }
    // With .corrupt-1 already taken, the second bad file has to go to .corrupt-2, and the first
    // copy must keep its content.
    WriteFile(path_, c.text);
    {
      LogCapture capture;
      FilePrefsStore store(path_);
      EXPECT_TRUE(store.values().empty());
      EXPECT_EQ(ReadFile(aside1), c.text);
      EXPECT_EQ(ReadFile(aside2), c.text);
      EXPECT_TRUE(capture.Contains(aside2.string()));
    }
  }
}

TEST_F(PrefsFile, UnreadableFileIsLeftAloneAndNeverOverwritten) {
  // A folder in the file's place cannot be read, even by root.
  fs::create_directories(path_ / "inside");
  LogCapture capture;
  FilePrefsStore store(path_);
  // A path that cannot be read is not moved aside like a broken file. The store only stops writing
  // to it, and values set later live in memory.
  EXPECT_FALSE(store.writable());
  EXPECT_TRUE(store.values().empty());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(path_.string()));

  store.SetInt("sim", 1);
  store.CommitIfDirty();
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("sim"), 1);
  EXPECT_TRUE(fs::is_directory(path_ / "inside"));
  EXPECT_EQ(FilesInDir(), 1);
  // Neither the commit nor the Save adds to the one warning given while loading.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(PrefsDefaultPath, FollowsXdgConfigHomeThenHome) {
  // Returns a copy, since a later setenv may invalidate the pointer that getenv gave.
  auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  // Keeps unset and empty apart, because both are cases of their own in the table below.
  auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto savedXdg = get("XDG_CONFIG_HOME");
  const auto savedHome = get("HOME");

  // Only the absolute path is used. The other three values fall back to .config under HOME.
  const struct {
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"/cfg", "/cfg/rps-arena/prefs.json"},
      {std::nullopt, "/home/player/.config/rps-arena/prefs.json"},
      {"", "/home/player/.config/rps-arena/prefs.json"},
      {"relative/cfg", "/home/player/.config/rps-arena/prefs.json"},
  };
  setenv("HOME", "/home/player", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    put("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(FilePrefsStore::DefaultPath(), fs::path(c.expected));
  }
  // Restores variables shared by the whole test process, including the case where one was not set
  // before.
  put("XDG_CONFIG_HOME", savedXdg);
  put("HOME", savedHome);
}
