#include "engine/io/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string WhatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

std::string SizeText(std::uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

// The kind is checked before opening (opening a FIFO for reading waits for a writer; some devices
// act on open) and again on the open descriptor, which is opened without waiting; the read stops
// past `limit` whatever the size said, so a file that grows, or a device in its place, cannot
// fill memory.
FileRead ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit,
                         std::string_view what, std::string& text) {
  text.clear();
  auto refused = [](std::string why) { return FileRead{FileRead::Kind::Refused, std::move(why)}; };
  auto error = [] { return std::string(std::strerror(errno)); };
  const std::string tooLarge =
      "holds more than the " + SizeText(limit) + " " + std::string(what) + " may hold";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {FileRead::Kind::Missing, {}};
    return refused(error());
  }
  if (!S_ISREG(info.st_mode))
    return refused("is " + WhatItIs(info.st_mode) + ", not a regular file");
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {FileRead::Kind::Missing, {}};
    return refused(error());
  }
  FileRead outcome;
  if (::fstat(fd, &info) != 0) {
    outcome = refused(error());
  } else if (!S_ISREG(info.st_mode)) {
    outcome = refused("is " + WhatItIs(info.st_mode) + ", not a regular file");
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    outcome = refused(tooLarge + " (" + std::to_string(info.st_size) + " bytes)");
  } else {
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) break;
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        outcome = refused(error());
        break;
      }
    }
    if (outcome.kind == FileRead::Kind::Read && text.size() > limit)
      outcome = refused(tooLarge);  // it grew while being read
  }
  ::close(fd);
  if (outcome.kind != FileRead::Kind::Read) {
    text.clear();
    text.shrink_to_fit();
  }
  return outcome;
}

}  // namespace engine
