#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

bool Fail(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = "cannot write " + path + ": " + why;
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // "<folder>/.<name>.XXXXXX": hidden, and unique once mkstemp fills in the Xs.
  std::string name = ".";
  name.append(target.filename().string()).append(".XXXXXX");
  const std::string full = (folder / name).string();
  std::vector<char> temp(full.begin(), full.end());
  temp.push_back('\0');
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, path, std::strerror(errno));
  // Held until the file has its final name: it tells this write from one that was killed.
  ::flock(fd, LOCK_EX);
  // Removes the temporary file (closing it first while it is open); `why` is taken before.
  auto abandon = [&](const std::string& why, bool open) {
    if (open) ::close(fd);
    ::unlink(temp.data());
    return Fail(error, path, why);
  };
  ::fchmod(fd, 0644);  // the player's file, not a secret
  if (const std::error_code e = WriteAllAndSync(fd, bytes)) return abandon(e.message(), true);
  if (::rename(temp.data(), path.c_str()) != 0) return abandon(std::strerror(errno), true);
  ::close(fd);  // after fsync, closing cannot lose what was written
  SyncFolder(folder.string());
  return true;
}

std::error_code WriteAllAndSync(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {errno, std::system_category()};
    if (n == 0) return std::make_error_code(std::errc::io_error);  // nothing was written
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return {errno, std::system_category()};
  return {};
}

int RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = "." + target.filename().string() + ".";
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // mkstemp's six letters and digits after the prefix, nothing else.
    if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0 ||
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               prefix.size()) != std::string::npos)
      continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // Held: a write in progress. A file of the last seconds may be one whose writer has not
    // taken its lock yet. Removed while held here, so no writer can take it over meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::time(nullptr) - info.st_mtime > 2 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  return WriteFileAtomically(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

}  // namespace engine
