// The desktop's videos folder, as xdg-user-dir names it: XDG_VIDEOS_DIR from user-dirs.dirs with
// $HOME put in, and ~/Videos when the entry is missing, malformed or the home folder itself.
#include "engine/io/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

TEST(UserFolders, TheVideosFolderComesFromTheDesktopsListElseHomeVideos) {
  const fs::path home = fs::temp_directory_path() / ("rps-videos-" + std::to_string(::getpid()));
  fs::create_directories(home / ".config");
  ScopedEnv homeVar("HOME", home.c_str());
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  struct Case {
    const char* dirs;  // user-dirs.dirs; null: no file
    fs::path expected;
  };
  const Case cases[] = {
      {nullptr, home / "Videos"},
      {"XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", home / "Filme"},
      {"# a comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"/srv/clips\"\n", "/srv/clips"},
      {"XDG_VIDEOS_DIR=\"$HOME/\"\n", home / "Videos"},  // the home itself: none of its own
      {"XDG_VIDEOS_DIR=\"$HOME\"\n", home / "Videos"},
      {"XDG_VIDEOS_DIR=clips\n", home / "Videos"},      // not quoted
      {"XDG_VIDEOS_DIR=\"clips\"\n", home / "Videos"},  // neither absolute nor under $HOME
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home / "Videos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs ? c.dirs : "(no file)");
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (c.dirs) std::ofstream(home / ".config" / "user-dirs.dirs") << c.dirs;
    EXPECT_EQ(engine::VideosFolder(), c.expected);
  }
  fs::remove_all(home);
}

}  // namespace
