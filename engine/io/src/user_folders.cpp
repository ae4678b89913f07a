#include "engine/io/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace engine
