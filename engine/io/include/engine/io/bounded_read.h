#pragma once
// Reading a whole file that something else may have put in its place: only a regular file, and
// only up to a limit, so a FIFO cannot hang the game and a device or a huge file cannot fill its
// memory.
//
//   std::string text;
//   engine::FileRead read = engine::ReadRegularFile(path, 1 << 20, "a preferences file", text);
//   if (read.kind == engine::FileRead::Kind::Refused) Log::Warning(path + " " + read.why);
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileRead {
  enum class Kind { Read, Missing, Refused } kind = Kind::Read;
  // When refused: what the path is or the error, to follow the file's name ("is a FIFO, not a
  // regular file", "holds more than the 1 MB a preferences file may hold").
  std::string why;
};

// Reads the whole file when it is a regular file of at most `limit` bytes; `what` names the kind
// of file in the message about the limit. `text` is empty unless the file was read.
FileRead ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit,
                         std::string_view what, std::string& text);

// A limit as a message shows it: "1 MB", "64 KB", "300 bytes".
std::string SizeText(std::uintmax_t bytes);

}  // namespace engine
