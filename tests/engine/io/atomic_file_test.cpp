// Replacing a file whole: the new content arrives complete, and a write that cannot finish leaves
// the old file and no temporary one behind.
#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileOrLeavesEverythingAsItWas) {
  // A folder of this process's own: other test runs on the machine do not meet it.
  const fs::path dir = fs::temp_directory_path() / ("rps-atomic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "taken.txt");  // a folder where the file should go
  const fs::path file = dir / "list.txt";
  { std::ofstream(file) << "old and longer"; }

  std::string error;
  ASSERT_TRUE(engine::WriteFileAtomically(file.string(), std::string_view("new"), &error)) << error;
  EXPECT_EQ(Read(file), "new");

  // The rename fails at the last step: the temporary file goes, the folder stays empty.
  EXPECT_FALSE(engine::WriteFileAtomically((dir / "taken.txt").string(), "x", &error));
  EXPECT_EQ(error.rfind("cannot write " + (dir / "taken.txt").string() + ": ", 0), 0u) << error;
  EXPECT_TRUE(fs::is_empty(dir / "taken.txt"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"list.txt", "taken.txt"}));
  fs::remove_all(dir);
}

// Temporary files of writes that were cut short are removed; one a writer still holds, or one too
// young to tell, or a name this writer never makes, is left alone.
TEST(AtomicFile, TemporaryFilesOfKilledWritesAreRemoved) {
  const fs::path dir =
      fs::temp_directory_path() / ("rps-atomic-stale-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "h.csv";
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* name : {".h.csv.aB3dE9", ".h.csv.Zz0000", ".h.csv.held01", ".h.csv.toolong1",
                           ".other.csv.aB3dE9", "h.csv.aB3dE9"}) {
    std::ofstream(dir / name) << "part";
    fs::last_write_time(dir / name, old);
  }
  std::ofstream(dir / ".h.csv.young1") << "part";
  const int held = ::open((dir / ".h.csv.held01").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a write in progress
  EXPECT_EQ(engine::RemoveStaleTemporaries(target.string()), 2);
  EXPECT_EQ(Names(dir),
            (std::vector<std::string>{".h.csv.held01", ".h.csv.toolong1", ".h.csv.young1",
                                      ".other.csv.aB3dE9", "h.csv.aB3dE9"}));
  ::close(held);
  fs::remove_all(dir);
}
