#pragma once
// One ended round as the history keeps it, and the history files: CSV (a header row, then a row
// per round) or JSON (an array of objects with the same names, one a line), chosen by the file's
// extension. Every row also names the study it belongs to: the run's seed and, for a batch, its
// size and the shard that played it, so that shards of different studies are never summed up.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace study {

struct RoundRecord {
  int number = 0;          // the round's number in its run (or batch)
  std::uint64_t seed = 0;  // the round's own seed
  int count = 0;           // elements per kind
  int areaSize = 0;        // arena half-height
  float speed = 1;
  bool turningMode = false;
  bool japaneseMode = false;
  // "Rock", "Paper" or "Scissors"; "cut" for a round ended from outside before a kind won (it
  // counts for no kind); "draw" as files written before cut rounds were told apart call them.
  std::string winner;
  double time = 0;               // seconds of game time from the round start to its end
  std::array<int, 3> largest{};  // the largest population of rock, paper and scissors
  // The study: the run's seed, the rounds of its whole batch (0: a run, not a batch) and the
  // shard K of M that played the round (1 of 1 without shards). A file written before rows named
  // their study reads with shardCount 0: its study is unknown.
  std::uint64_t runSeed = 0;
  int batch = 0;
  int shardIndex = 1;
  int shardCount = 1;

  bool operator==(const RoundRecord&) const = default;
};

// The column (CSV) and member (JSON) names, in order.
const std::vector<std::string>& HistoryColumns();

enum class HistoryFormat { Csv, Json };
// By extension, case ignored: ".json" is JSON, ".csv" CSV; anything else is refused.
bool HistoryFormatOf(const std::string& path, HistoryFormat* format);

// A history file larger than this is refused unread (a million rounds take about 90 MB).
inline constexpr std::uintmax_t kMaxHistoryBytes = 256u << 20;

std::string ToCsv(const std::vector<RoundRecord>& rounds);
std::string ToJson(const std::vector<RoundRecord>& rounds);
// Parse a whole file's text; false with `error` saying where on the first fault (nothing is
// appended to `out` then). Every value must be one the game can write: a number out of its
// range, or a last line without its line end (a cut file), is a fault.
bool FromCsv(const std::string& text, std::vector<RoundRecord>* out, std::string* error);
bool FromJson(const std::string& text, std::vector<RoundRecord>* out, std::string* error);

// Writes next to the target and renames over it, so a reader never sees half a file.
bool WriteHistory(const std::string& path, const std::vector<RoundRecord>& rounds,
                  std::string* error);
// Reads a regular file of at most kMaxHistoryBytes; anything else is refused.
bool ReadHistory(const std::string& path, std::vector<RoundRecord>* out, std::string* error);

// The history file of a run, kept up to date round by round at a cost that grows with the new
// rounds only: the first write makes the whole file (atomically), later ones append the new
// rounds and flush them to disk, and Compact rewrites it whole at the end. A file changed behind
// its back since the last write is rewritten whole instead of appended to.
class HistoryFile {
 public:
  explicit HistoryFile(std::string path = {}) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // Brings the file up to `rounds`, the whole history so far (earlier rounds are as written).
  bool Append(const std::vector<RoundRecord>& rounds, std::string* error);
  // Rewrites the file whole from `rounds`, atomically.
  bool Compact(const std::vector<RoundRecord>& rounds, std::string* error);

 private:
  std::string path_;
  std::size_t written_ = 0;  // rounds in the file
  // The file as this run last left it: a file of another identity or size was changed since.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t size_ = -1;
};

}  // namespace study
