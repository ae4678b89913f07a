/*
 * Resolves per-user folders from the environment, the account database and the desktop's
 * user-dirs.dirs; VideosFolder finds both home and that file through UserBaseFolder.
 */
#include "engine/io/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {

std::filesystem::path UserBaseFolder(const char* variable, const std::filesystem::path& homeTail) {
  namespace fs = std::filesystem;
  const char* base = std::getenv(variable);
  if (base && *base && fs::path(base).is_absolute()) return fs::path(base);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / homeTail;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return fs::path(entry->pw_dir) / homeTail;
  return {};
}

std::filesystem::path VideosFolder() {
  namespace fs = std::filesystem;
  // An absolute $HOME comes back unchanged; otherwise the empty tail adds a trailing slash, as in
  // "/home/a/".
  const fs::path home = UserBaseFolder("HOME", "");
  if (home.empty()) return {};
  const fs::path fallback = home / "Videos";
  std::ifstream dirs(UserBaseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string key = "XDG_VIDEOS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    // A lone quote is both front and back, so without the length test size() - 2 would wrap round.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return fallback;
    value = value.substr(1, value.size() - 2);
    fs::path folder;
    // Joined as text because path's / operator would drop home before an absolute "/Clips";
    // "$HOME/Clips" becomes "/home/a/Clips".
    if (value.rfind("$HOME", 0) == 0)
      folder = fs::path(home.string() + value.substr(5));
    else if (!value.empty() && value.front() == '/')
      folder = value;
    else
      return fallback;
    // The home folder itself is how the desktop says "no videos folder".
    if (folder.lexically_normal() == home.lexically_normal() ||
        folder.lexically_normal() == (home / "").lexically_normal())
      return fallback;
    return folder;
  }
  // Reached when the file cannot be opened or no line begins with the key.
  return fallback;
}

}  // namespace engine
