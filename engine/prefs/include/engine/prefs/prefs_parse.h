#pragma once
// The text of a preferences file turned into values, with no file and no log involved: what the
// file store reads at start and again before every write, and what the fuzz target feeds.
//
//   PrefsParse p = ParsePrefsText(R"({"sim": 3, "fpsBool": 5.0})", schema);
//   // p.parsed, p.values = {sim: 3}, p.kept = {fpsBool: "5.0"}, p.problems = one line on fpsBool
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using PrefsValue = std::variant<std::int32_t, std::string>;
using PrefsValues = std::map<std::string, PrefsValue, std::less<>>;

// What a store knows of the keys its owner uses. A key it does not list may hold a 32-bit int
// or a string; a listed one only its kind. Counters are ints that copies of the program running
// side by side add to rather than overwrite.
struct PrefsSchema {
  enum class Kind { Int, Counter, String };
  std::map<std::string, Kind, std::less<>> keys;

  const Kind* Find(std::string_view key) const {
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
  }
  bool IsCounter(std::string_view key) const {
    const Kind* kind = Find(key);
    return kind && *kind == Kind::Counter;
  }
};

struct PrefsParse {
  // False when the text is not a JSON object at all; `error` then says why and nothing is taken.
  bool parsed = false;
  std::string error;
  PrefsValues values;
  // Entries that were not taken, each as its JSON text, so that they can be written back as
  // they were.
  std::map<std::string, std::string, std::less<>> kept;
  // One line per entry not taken, naming its key and what it held.
  std::vector<std::string> problems;
};

// Objects and arrays nested deeper than this are refused as a whole: no preferences file of
// ours nests at all, and the limit keeps hostile text from exhausting the stack.
inline constexpr int kMaxPrefsDepth = 32;

PrefsParse ParsePrefsText(std::string_view text, const PrefsSchema& schema = {});

// The file's text for these values and kept entries (kept keys that also have a value lose).
std::string DumpPrefsText(const PrefsValues& values,
                          const std::map<std::string, std::string, std::less<>>& kept);

}  // namespace engine
