/*
 * Checks how game preferences are kept in memory and on disk: typed reads, writes only after a
 * change, and the handling of files that are broken, oversized, shared or locked. The dirty-flag
 * rules run on the in-memory store, while the file tests use a fixture with a temporary folder of
 * its own. Many of them commit with one store and open a second on the same path, so the values
 * compared have really passed through the file. A log capture must exist before the store whose
 * loading warnings it is to hold. The last two tests fork processes that compete for the file or
 * its lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "tests/support/within_seconds.h"

namespace fs = std::filesystem;
using engine::FilePrefsStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPrefsStore;

namespace {

// Returns the exact bytes, since binary mode changes no line endings. A file that cannot be opened
// gives an empty string rather than an error, so a test that needs the file to exist has to check
// that separately.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the next line opens a store on it.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lets a test break the rename step of a file store while it is alive.
class FlakyOps : public engine::PrefsFileOps {
 public:
  // Counts the attempt before deciding its outcome, so failed renames are counted too. The error
  // code chosen here is the one whose text, "Read-only file system", the rename test looks for in
  // the log.
  std::error_code Rename(const fs::path& from, const fs::path& to) override {
    ++renames;
    if (failRename) return std::make_error_code(std::errc::read_only_file_system);
    return PrefsFileOps::Rename(from, to);
  }
  // Can be flipped while a store owns this object, which lets one store see a failure first and a
  // recovery later.
  bool failRename = false;
  int renames = 0;
};

// Gives each test a new folder, so files set aside, locks and temporary files from one test cannot
// change the counts or names seen by another.
class PrefsFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
    // writable buffer. The same string then holds the name of the created folder.
    std::string pattern = (fs::path(testing::TempDir()) / "prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Files beside the preferences, not counting the lock file, which stays there on purpose.
  int FilesInDir() const {
    // Looks at the top level only and counts folders as well as files, so a folder standing in for
    // prefs.json counts as one.
    int n = 0;
    // The extension is what follows the last dot: prefs.json.lock is skipped, while
    // prefs.json.tmp-1 has the extension .tmp-1 and would be counted as a leftover.
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().extension() != ".lock") ++n;
    return n;
  }

  fs::path dir_;
  fs::path path_;
};

}  // namespace

// Reading with the wrong type gives the same default as reading an absent key, so only HasKey can
// tell the two apart. Text is not converted to a number, nor a number to text.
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

// The write count shows exactly when a commit does work. A new store is clean, and the dirty flag
// follows changes of value rather than calls to the setters.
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

  // Wiping a store that holds keys is a change and costs one write, taking the count from 1 to 2.
  // The second wipe finds nothing to remove and costs none.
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
    // The capture comes first because loading happens in the constructor, and a warning given
    // there would otherwise be missed.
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
  // The colon has no space after it because the store writes compact JSON. The match also shows
  // that 42 was not written as text or as 42.0.
  EXPECT_NE(text.find("\"sim\":42"), std::string::npos) << text;  // ints stay ints
  EXPECT_EQ(FilesInDir(), 1) << "no temporary file is left behind";

  FilePrefsStore again(path_);
  EXPECT_FALSE(again.dirty());
  EXPECT_EQ(again.GetInt("sim"), 42);
  EXPECT_EQ(again.GetInt("low"), INT_MIN);
  EXPECT_EQ(again.GetInt("high"), INT_MAX);
  EXPECT_EQ(again.GetString("Language"), "Japanese");
  // GetString gives an empty string for an absent key as well, so HasKey is what proves that the
  // empty value was stored.
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("empty"), "");
  EXPECT_EQ(again.GetString("greeting"), "Привет, 日本語, ğ 🪨📄✂️ \"quoted\"\n");
  EXPECT_EQ(again.GetString("ключ"), "値");

  // The wipe has to reach the disk, so a third store reads the file instead of trusting the one
  // that did the deleting.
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
  // This has to stop the test on failure, because last_write_time throws for a missing file.
  ASSERT_TRUE(fs::exists(nested));
  const auto written = fs::last_write_time(nested);
  // Moving the timestamp back an hour makes a rewrite show up however coarse the file system's
  // clock is. Without it, a second write within the same tick could go unnoticed.
  fs::last_write_time(nested, written - std::chrono::hours(1));
  store.SetInt("adTime", 2);
  store.CommitIfDirty();
  EXPECT_EQ(fs::last_write_time(nested), written - std::chrono::hours(1));
}

TEST_F(PrefsFile, FailedRenameLeavesTheOldFileWholeAndRetries) {
  auto ops = std::make_unique<FlakyOps>();
  // Taken before the pointer is moved into the store. The reference stays good only as long as the
  // store that owns the object does.
  FlakyOps& flaky = *ops;
  {
    FilePrefsStore first(path_);
    first.SetInt("sim", 1);
    first.CommitIfDirty();
  }
  const std::string before = ReadFile(path_);

  // The empty braces are a schema without any keys, needed here only to reach the third argument.
  FilePrefsStore store(path_, {}, std::move(ops));
  flaky.failRename = true;
  LogCapture capture;
  store.SetInt("sim", 2);
  store.SetString("Language", "Korean");
  store.CommitIfDirty();
  store.CommitIfDirty();
  EXPECT_FALSE(store.Save());

  // Two commits and one Save make three attempts. The second commit tries again only because the
  // first failure left the store dirty.
  EXPECT_EQ(flaky.renames, 3);
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(FilesInDir(), 1) << "the temporary file is removed";
  ASSERT_EQ(capture.lines().size(), 1u) << "one warning, not one per frame";
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(capture.Contains(path_.string()));
  EXPECT_TRUE(capture.Contains("Read-only file system"));
  // A failed write loses nothing in memory: the new value is still served and the store stays
  // dirty, so the next commit needs no further change to try again.
  EXPECT_EQ(store.GetInt("sim"), 2);
  EXPECT_TRUE(store.dirty());

  flaky.failRename = false;
  store.CommitIfDirty();
  EXPECT_FALSE(store.dirty());
  FilePrefsStore reread(path_);
  EXPECT_EQ(reread.GetInt("sim"), 2);
  EXPECT_EQ(reread.GetString("Language"), "Korean");
}

TEST_F(PrefsFile, UnparsableFileIsKeptAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    // Held as std::string because the deeply nested case is built at run time from 40 opening and
    // 40 closing brackets.
    std::string text;
  } cases[] = {
      {"not JSON", "{\"sim\": 4,"},
      {"empty file", ""},
      {"an array", "[1, 2]"},
      {"nested past the limit", "{\"a\": " + std::string(40, '[') + std::string(40, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts in an empty folder, so the numbering of files set aside begins at 1 again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path aside1 = path_.string() + ".corrupt-1";
    const fs::path aside2 = path_.string() + ".corrupt-2";

    WriteFile(path_, c.text);
    {
      LogCapture capture;
      FilePrefsStore store(path_);
      EXPECT_TRUE(store.values().empty());
      // The broken file is moved, not copied. That frees the path for a fresh file, while the old
      // bytes stay available under the .corrupt-1 name.
      EXPECT_FALSE(fs::exists(path_));
      EXPECT_EQ(ReadFile(aside1), c.text);
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
      EXPECT_TRUE(capture.Contains(aside1.string()));
      store.SetInt("sim", 1);  // the game goes on with a fresh file
      store.CommitIfDirty();
      EXPECT_EQ(FilePrefsStore(path_).GetInt("sim"), 1);
    }
    // Breaks the file a second time while .corrupt-1 still exists. The store has to take the next
    // free number, since reusing the first would destroy the earlier copy.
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
  // Unlike unparsable text, something that cannot be read is not moved aside. The store turns
  // read-only for the file but goes on serving values from memory.
  EXPECT_FALSE(store.writable());
  EXPECT_TRUE(store.values().empty());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(path_.string()));

  store.SetInt("sim", 1);
  store.CommitIfDirty();
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("sim"), 1);
  EXPECT_TRUE(fs::is_directory(path_ / "inside"));
  // The one entry is the folder itself, so neither a temporary file nor a set-aside copy was made.
  EXPECT_EQ(FilesInDir(), 1);
  // Still the single line from loading: the refused commit and the refused Save add no further
  // warnings.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(PrefsDefaultPath, FollowsXdgConfigHomeThenHome) {
  // Copies the value, because the pointer from getenv may stop being valid once the variable is
  // changed.
  auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  // An empty optional removes the variable, while an empty string sets it to nothing. The cases
  // need both states, and both must lead to the fallback under HOME.
  auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto savedXdg = get("XDG_CONFIG_HOME");
  const auto savedHome = get("HOME");

  // Only an absolute XDG_CONFIG_HOME counts. Unset, empty and relative values all give the .config
  // folder under HOME.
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
  // The environment belongs to the whole process, so later tests would see the made-up folders if
  // the values were not put back.
  put("XDG_CONFIG_HOME", savedXdg);
  put("HOME", savedHome);
}

// --- what a file may hold ---------------------------------------------------------------------

namespace {

// Fixes the kind of four keys. Keys missing from this list are still accepted, as the parse cases
// show with "other" and "n", provided the value is a string or a 32-bit integer.
engine::PrefsSchema TestSchema() {
  using Kind = engine::PrefsSchema::Kind;
  return {{{"sim", Kind::Counter},
           {"totalRockWin", Kind::Counter},
           {"fpsBool", Kind::Int},
           {"backgroundColor", Kind::String}}};
}

}  // namespace

// One entry that does not fit its key costs that entry only: the rest of the file is read.
TEST(PrefsParse, EntriesThatDoNotFitAreDroppedByNameAndTheRestKept) {
  using V = engine::PrefsValues;
  // The ranges are tried at their edges: 2147483647 and -2147483648 are kept, while -2147483649,
  // one below the minimum, is dropped. What counts is how a number is written, so 5.0 and 1e2 are
  // dropped although both are whole.
  const struct {
    const char* text;
    V values;
    std::vector<std::string> dropped;  // keys kept aside, each named in a problem line
  } cases[] = {
      {R"({"fpsBool": 5.0, "sim": 7})", V{{"sim", 7}}, {"fpsBool"}},
      {R"({"sim": 5.0, "totalRockWin": 2})", V{{"totalRockWin", 2}}, {"sim"}},
      {R"({"fpsBool": true, "sim": 2})", V{{"sim", 2}}, {"fpsBool"}},
      {R"({"sim": 4294967296, "x": -2147483649, "fpsBool": 1})", V{{"fpsBool", 1}}, {"sim", "x"}},
      {R"({"sim": "12", "totalRockWin": "many"})", V{}, {"sim", "totalRockWin"}},
      {R"({"backgroundColor": 5, "fpsBool": "1"})", V{}, {"backgroundColor", "fpsBool"}},
      {R"({"other": "x", "n": -3, "a": null, "b": {}, "c": [1], "d": 1e2})",
       V{{"other", std::string("x")}, {"n", -3}},
       {"a", "b", "c", "d"}},
      // Numbers no double holds cost only their own entries.
      {R"({"sim": 10, "someTool": 1e400, "n": [-333e333333, 2], "u": 1e-400})",
       V{{"sim", 10}},
       {"n", "someTool", "u"}},
      {R"({"sim": 2147483647, "low": -2147483648, "backgroundColor": ""})",
       V{{"sim", 2147483647}, {"low", INT_MIN}, {"backgroundColor", std::string()}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const engine::PrefsParse p = engine::ParsePrefsText(c.text, TestSchema());
    ASSERT_TRUE(p.parsed) << p.error;
    EXPECT_EQ(p.values, c.values);
    // The expected names are in key order, not file order: someTool comes before n in the text,
    // but n is listed first. The problem lines follow the same order, which allows the comparison
    // by index below.
    std::vector<std::string> kept;
    for (const auto& [key, raw] : p.kept) kept.push_back(key);
    EXPECT_EQ(kept, c.dropped);
    ASSERT_EQ(p.problems.size(), c.dropped.size());
    // The quotes around the key matter for names such as "n" or "a", which would otherwise match
    // letters elsewhere in the message.
    for (std::size_t k = 0; k < c.dropped.size(); ++k)
      EXPECT_NE(p.problems[k].find("'" + c.dropped[k] + "'"), std::string::npos) << p.problems[k];
  }
}

TEST_F(PrefsFile, ADroppedEntryStaysInTheFileUntilItsKeyIsSet) {
  WriteFile(path_, R"({"sim": "12", "fpsBool": 5.0, "totalRockWin": 3, "tool": [1e400]})");
  LogCapture capture;
  FilePrefsStore store(path_, TestSchema());
  EXPECT_EQ(store.GetInt("totalRockWin"), 3);
  EXPECT_FALSE(store.HasKey("sim")) << "a counter held as text reads as absent";
  EXPECT_EQ(capture.Count("key 'sim'"), 1);
  EXPECT_EQ(capture.Count("key 'fpsBool'"), 1);
  EXPECT_FALSE(fs::exists(path_.string() + ".corrupt-1")) << "the file is not sent aside";

  store.SetInt("totalRockWin", 4);  // another key changes: the dropped texts are written back
  ASSERT_TRUE(store.CommitIfDirty());
  // The file without the entry no JSON library reads.
  auto fileJson = [&] {
    std::string t = ReadFile(path_);
    if (auto at = t.find("\"tool\":[1e400],"); at != std::string::npos) t.erase(at, 15);
    return nlohmann::json::parse(t);
  };
  nlohmann::json file = fileJson();
  EXPECT_EQ(file["sim"], "12");
  EXPECT_EQ(file["fpsBool"], 5.0);
  EXPECT_EQ(file["totalRockWin"], 4);
  EXPECT_NE(ReadFile(path_).find(R"("tool":[1e400])"), std::string::npos) << "as it was";

  // Drops the loading warnings, which also name the key 'sim', so the check below can only match a
  // line logged from here on.
  capture.Clear();
  store.SetInt("sim", 1);  // the run really sets it: replaced, and said so
  ASSERT_TRUE(store.CommitIfDirty());
  file = fileJson();
  EXPECT_EQ(file["sim"], 1);
  EXPECT_EQ(file["fpsBool"], 5.0);
  EXPECT_TRUE(capture.Contains("key 'sim' held \"12\""));

  store.DeleteAll();  // the player's wipe removes them too
  ASSERT_TRUE(store.CommitIfDirty());
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path_)), nlohmann::json::object());
}

// The store never writes a file its own reader would refuse: the text is compact, so what was
// read is written back no larger, and a write past the limit is refused before anything changes.
TEST_F(PrefsFile, AWriteNeverPassesTheReadersLimit) {
  // Builds about 878,000 bytes of short entries. Four bytes of layout for each, such as a line
  // break, two spaces of indent and a space after the colon, would add 240,000 and take the file
  // past 1 MB.
  std::string text = "{";
  for (int k = 0; k < 60000; ++k)
    text += "\"t" + std::to_string(k) + "\":" + std::to_string(k) + ",";
  text += "\"sim\":1}";
  WriteFile(path_, text);
  {
    FilePrefsStore store(path_, TestSchema());
    // Takes the counter from 1 to 3 over two full rewrites. It stays one digit long, so any growth
    // in size would come from layout alone.
    for (int round = 0; round < 2; ++round) {
      store.SetInt("sim", store.GetInt("sim") + 1);
      ASSERT_TRUE(store.CommitIfDirty());
    }
  }
  EXPECT_LE(fs::file_size(path_), text.size() + 1);
  EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 3);

  // A file just under the limit, and a value that would take it over.
  text = "{\"sim\":1,\"pad\":\"" + std::string(FilePrefsStore::kMaxFileBytes - 40, 'x') + "\"}\n";
  // The text is 21 bytes below the limit: the padding leaves out 40, and the rest of the entry
  // with its line break adds 19.
  WriteFile(path_, text);
  LogCapture capture;
  FilePrefsStore store(path_, TestSchema());
  // This entry needs 114 bytes with its key, quotes and comma, far more than the 21 left. The
  // later "Korean" needs only 20, so it just fits.
  store.SetString("Language", std::string(100, 'y'));
  EXPECT_FALSE(store.CommitIfDirty());
  EXPECT_EQ(ReadFile(path_), text) << "nothing replaced";
  EXPECT_TRUE(
      capture.Contains("more than the 1 MB a preferences file may hold, so it was not written"));
  store.SetString("Language", "Korean");  // small enough again: the next commit writes
  EXPECT_TRUE(store.CommitIfDirty());
  EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetString("Language"), "Korean");
}

// Only a regular file of at most 1 MB is read; anything else gets a warning, the defaults, and is
// never written over.
TEST_F(PrefsFile, SpecialOrHugeFilesAreRefusedWithoutHangingOrFillingMemory) {
  // Each case puts something at the path that must not be loaded and names the phrase the warning
  // has to contain. Links are judged by what they point to, hence "a character device".
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* said;
  } cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
      {"a symlink to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "a character device"},
      {"a symlink to /dev/urandom",
       [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }, "a character device"},
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "a folder"},
      {"a valid file of 100 MB",
       [](const fs::path& p) {
         // Starts with valid JSON and is then extended with zero bytes, so the size has to be what
         // the warning is about.
         WriteFile(p, "{\"sim\": 5}");
         fs::resize_file(p, 100u << 20);  // sparse: costs no disk
       },
       "more than the 1 MB"},
      {"just over 1 MB",
       [](const fs::path& p) {
         WriteFile(p, "{\"sim\": \"" + std::string(FilePrefsStore::kMaxFileBytes, 'x') + "\"}");
       },
       "more than the 1 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    // symlink_status does not follow links, so the comparison would notice a link that was
    // replaced by a regular file.
    const auto before = fs::symlink_status(path_).type();
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero has no end.
    // A store that simply opened and read the path would never come back, hence the time limit.
    WithinSeconds(5, [&] {
      LogCapture capture;
      FilePrefsStore store(path_, TestSchema());
      EXPECT_FALSE(store.writable());
      EXPECT_TRUE(store.values().empty());
      EXPECT_TRUE(capture.Contains(c.said))
          << (capture.lines().empty() ? "" : capture.lines()[0].text);
      store.SetInt("sim", 1);
      EXPECT_FALSE(store.CommitIfDirty());
    });
    EXPECT_EQ(fs::symlink_status(path_).type(), before) << "left as it was";
  }
  // A file of exactly the limit is read.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  std::string text = "{\"sim\": 9, \"pad\": \"\"}";
  // Inserts the padding between the last pair of quotes, two characters from the end. Adding the
  // limit minus the current size makes the file exactly as long as the limit, which shows that the
  // bound is inclusive.
  text.insert(text.size() - 2, std::string(FilePrefsStore::kMaxFileBytes - text.size(), 'x'));
  WriteFile(path_, text);
  EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 9);
}

// Opening a store cleans up, but only names made of its own file name, .tmp- and digits. The
// preferences are still loaded from the real file, not from a leftover.
TEST_F(PrefsFile, TempFilesOfInterruptedWritesAreRemovedAtStart) {
  WriteFile(path_, "{\"sim\": 2}");
  for (const char* name :
       {"prefs.json.tmp-4242", "prefs.json.tmp-1", "prefs.json.tmp-notapid", "other.json.tmp-4242"})
    WriteFile(dir_ / name, "{");
  LogCapture capture;
  FilePrefsStore store(path_, TestSchema());
  EXPECT_EQ(store.GetInt("sim"), 2);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp-4242"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp-1"));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json.tmp-notapid")) << "not a name this store writes";
  EXPECT_TRUE(fs::exists(dir_ / "other.json.tmp-4242")) << "another file's";
  EXPECT_TRUE(capture.Contains("prefs.json.tmp-4242"));
}

// Two copies of the game on one file: each write adds this copy's increments to what the file
// holds by then, and keys one copy did not set keep what the other wrote.
TEST_F(PrefsFile, TwoStoresOnOneFileAddUpTheirCountersAndKeepEachOthersKeys) {
  // Both start before there is a file, as two first runs do.
  FilePrefsStore a(path_, TestSchema()), b(path_, TestSchema());
  // In the first round a writes 1. Then b, which still reads 0, sets 1, and its increment of one
  // is added to the 1 in the file, giving 2. Three rounds of two increments make 6, whereas plain
  // overwriting would lose some.
  for (int round = 0; round < 3; ++round) {
    a.SetInt("sim", a.GetInt("sim") + 1);
    ASSERT_TRUE(a.CommitIfDirty());
    b.SetInt("sim", b.GetInt("sim") + 1);
    b.SetInt("totalRockWin", b.GetInt("totalRockWin") + 1);
    ASSERT_TRUE(b.CommitIfDirty());
  }
  // This key is an Int in the schema, not a Counter, so the value itself is stored rather than a
  // difference.
  a.SetInt("fpsBool", 1);
  ASSERT_TRUE(a.CommitIfDirty());
  b.SetString("backgroundColor", "0.000|0.000|0.500|1.000");
  ASSERT_TRUE(b.CommitIfDirty());

  FilePrefsStore after(path_, TestSchema());
  EXPECT_EQ(after.GetInt("sim"), 6);
  EXPECT_EQ(after.GetInt("totalRockWin"), 3);
  EXPECT_EQ(after.GetInt("fpsBool"), 1) << "b did not set it, so a's value stays";
  EXPECT_EQ(after.GetString("backgroundColor"), "0.000|0.000|0.500|1.000");
  EXPECT_EQ(b.GetInt("sim"), 6) << "a write also brings in the other copy's rounds";

  a.DeleteAll();  // a wipe is a wipe: the other copy's totals go too, then it counts from 0
  ASSERT_TRUE(a.CommitIfDirty());
  // Here b still remembers 6 and sets 7, but what it adds is the difference of one. The wiped file
  // counts as 0, so the result is 1 and not 7.
  b.SetInt("sim", b.GetInt("sim") + 1);
  ASSERT_TRUE(b.CommitIfDirty());
  EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 1);
}

TEST_F(PrefsFile, TwoProcessesCountingAtOnceLoseNoRound) {
  constexpr int kEach = 150;
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Opened after the fork, so each process has a store of its own and the two share nothing
      // but the files.
      FilePrefsStore store(path_, TestSchema());
      for (int k = 0; k < kEach; ++k) {
        store.SetInt("sim", store.GetInt("sim") + 1);
        if (!store.CommitIfDirty()) std::_Exit(1);
      }
      // Leaves without running destructors or the rest of the test program, which the child
      // inherited from its parent. The exit code is how a failed commit reaches the parent.
      std::_Exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Two processes with 150 increments each must give 300. A smaller total would mean that one
  // process wrote over a count it had not read.
  EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 2 * kEach);
}

// Another process holds the lock: frames go on without waiting for it and write once it is free;
// only the save at exit waits, and not for long.
TEST_F(PrefsFile, AHeldLockDelaysTheWriteButNeverTheFrame) {
  WriteFile(path_, "{\"sim\": 5}");
  // The pipe tells the parent when the lock is really held. Without it the frames below could run
  // before the child had taken the lock, and their writes would go through.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    int fd = ::open((path_.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    // The lock lasts as long as the child's open descriptor, so killing the child is enough to
    // release it.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) std::_Exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();  // until killed
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);

  WithinSeconds(20, [&] {
    // A hundred frames with a change each; each would wait 3 s if the frame waited for the lock.
    LogCapture capture;
    engine::Engine engine;
    engine.SetPrefs(std::make_unique<FilePrefsStore>(path_, TestSchema()));
    engine::HeadlessHost host(engine);
    engine.RegisterScene(0, [](engine::Scene&) {});
    engine.LoadScene(0);
    for (int frame = 0; frame < 100; ++frame) {
      engine.prefs().SetInt("sim", engine.prefs().GetInt("sim") + 1);
      host.Step();
    }
    EXPECT_TRUE(engine.prefs().dirty());
    // A second store can read the file while the lock is held, and it still finds the 5 from the
    // start.
    EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 5) << "not written yet";
    // The exit's save waits a little, then says why it could not write.
    EXPECT_FALSE(engine.prefs().Save());
    EXPECT_TRUE(capture.Contains("keeps '" + path_.string() + ".lock' locked for more than 3 s"));
    // The 5 from the file plus one for each of the 100 frames. Neither the delayed writes nor the
    // failed Save took anything from memory.
    EXPECT_EQ(engine.prefs().GetInt("sim"), 105);
  });
  // The same with the lock freed midway: the next frame writes.
  WithinSeconds(20, [&] {
    engine::Engine engine;
    engine.SetPrefs(std::make_unique<FilePrefsStore>(path_, TestSchema()));
    engine::HeadlessHost host(engine);
    engine.RegisterScene(0, [](engine::Scene&) {});
    engine.LoadScene(0);
    engine.prefs().SetInt("sim", 6);
    host.Step();
    EXPECT_TRUE(engine.prefs().dirty());
    ::kill(holder, SIGKILL);
    // A kill takes effect some time after the call returns, so the loop tries the lock itself
    // until it succeeds. Closing the descriptor gives the lock up again, otherwise this test would
    // block the next frame's write.
    const int fd = ::open((path_.string() + ".lock").c_str(), O_RDWR);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)  // until the holder is gone
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
    host.Step();
    EXPECT_FALSE(engine.prefs().dirty());
    EXPECT_EQ(FilePrefsStore(path_, TestSchema()).GetInt("sim"), 6);
  });
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
}
