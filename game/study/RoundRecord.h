#pragma once
// One ended round as the history keeps it, and the history files: CSV (a header row, then a row
// per round) or JSON (an array of objects with the same names), chosen by the file's extension.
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

  bool operator==(const RoundRecord&) const = default;
};

// The column (CSV) and member (JSON) names, in order.
const std::vector<std::string>& HistoryColumns();

enum class HistoryFormat { Csv, Json };
// By extension, case ignored: ".json" is JSON, ".csv" CSV; anything else is refused.
bool HistoryFormatOf(const std::string& path, HistoryFormat* format);

std::string ToCsv(const std::vector<RoundRecord>& rounds);
std::string ToJson(const std::vector<RoundRecord>& rounds);
// Parse a whole file's text; false with `error` saying where on the first fault (nothing is
// appended to `out` then).
bool FromCsv(const std::string& text, std::vector<RoundRecord>* out, std::string* error);
bool FromJson(const std::string& text, std::vector<RoundRecord>* out, std::string* error);

// Writes next to the target and renames over it, so a reader never sees half a file.
bool WriteHistory(const std::string& path, const std::vector<RoundRecord>& rounds,
                  std::string* error);
bool ReadHistory(const std::string& path, std::vector<RoundRecord>* out, std::string* error);

}  // namespace study
