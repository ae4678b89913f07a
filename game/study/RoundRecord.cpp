#include "game/study/RoundRecord.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/io/atomic_file.h"

namespace study {
namespace {

constexpr const char* kWinners[] = {"Rock", "Paper", "Scissors", "cut", "draw"};

bool KnownWinner(const std::string& w) {
  return std::find(std::begin(kWinners), std::end(kWinners), w) != std::end(kWinners);
}

std::string Number(double v, const char* format) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

template <class T>
bool ParseWhole(const std::string& s, T* out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

bool ParseReal(const std::string& s, double* out) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> *out;
  return !in.fail() && in.eof() && std::isfinite(*out);
}

bool ParseFlag(const std::string& s, bool* out) {
  if (s != "0" && s != "1") return false;
  *out = s == "1";
  return true;
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// What a parsed row must hold beyond its types.
bool Sensible(const RoundRecord& r, std::string* why) {
  if (!KnownWinner(r.winner)) {
    *why = "winner '" + r.winner + "' is not Rock, Paper, Scissors, cut or draw";
    return false;
  }
  if (r.time < 0 || r.count < 0 || r.largest[0] < 0 || r.largest[1] < 0 || r.largest[2] < 0) {
    *why = "a negative time, count or population";
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& HistoryColumns() {
  static const std::vector<std::string> columns = {
      "number",       "seed",   "count", "areaSize",    "speed",        "turningMode",
      "japaneseMode", "winner", "time",  "largestRock", "largestPaper", "largestScissors"};
  return columns;
}

bool HistoryFormatOf(const std::string& path, HistoryFormat* format) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".csv")
    *format = HistoryFormat::Csv;
  else if (ext == ".json")
    *format = HistoryFormat::Json;
  else
    return false;
  return true;
}

std::string ToCsv(const std::vector<RoundRecord>& rounds) {
  std::string out;
  const auto& cols = HistoryColumns();
  for (std::size_t k = 0; k < cols.size(); ++k) out += (k ? "," : "") + cols[k];
  out += '\n';
  for (const RoundRecord& r : rounds) {
    out += std::to_string(r.number) + ',' + std::to_string(r.seed) + ',' + std::to_string(r.count) +
           ',' + std::to_string(r.areaSize) + ',' + Number(r.speed, "%.9g") + ',' +
           (r.turningMode ? "1" : "0") + ',' + (r.japaneseMode ? "1" : "0") + ',' + r.winner + ',' +
           Number(r.time, "%.3f") + ',' + std::to_string(r.largest[0]) + ',' +
           std::to_string(r.largest[1]) + ',' + std::to_string(r.largest[2]) + '\n';
  }
  return out;
}

std::string ToJson(const std::vector<RoundRecord>& rounds) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const RoundRecord& r : rounds) {
    nlohmann::ordered_json o;
    o["number"] = r.number;
    o["seed"] = r.seed;
    o["count"] = r.count;
    o["areaSize"] = r.areaSize;
    o["speed"] = r.speed;
    o["turningMode"] = r.turningMode;
    o["japaneseMode"] = r.japaneseMode;
    o["winner"] = r.winner;
    // Milliseconds are all a round's time keeps, so the file reads back to the same value.
    o["time"] = nlohmann::ordered_json::parse(Number(r.time, "%.3f"));
    o["largestRock"] = r.largest[0];
    o["largestPaper"] = r.largest[1];
    o["largestScissors"] = r.largest[2];
    all.push_back(std::move(o));
  }
  return all.dump(1) + "\n";
}

bool FromCsv(const std::string& text, std::vector<RoundRecord>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  std::vector<RoundRecord> rows;
  int lineNo = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto f = SplitCsvLine(line);
    if (!header) {
      if (f != HistoryColumns()) {
        *error = "line 1: the header is not " + ToCsv({}).substr(0, ToCsv({}).size() - 1);
        return false;
      }
      header = true;
      continue;
    }
    auto bad = [&](const std::string& why) {
      *error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (f.size() != HistoryColumns().size())
      return bad(std::to_string(f.size()) + " fields, want " +
                 std::to_string(HistoryColumns().size()));
    RoundRecord r;
    double speed = 0;
    if (!ParseWhole(f[0], &r.number) || !ParseWhole(f[1], &r.seed) || !ParseWhole(f[2], &r.count) ||
        !ParseWhole(f[3], &r.areaSize) || !ParseReal(f[4], &speed) ||
        !ParseFlag(f[5], &r.turningMode) || !ParseFlag(f[6], &r.japaneseMode) ||
        !ParseReal(f[8], &r.time) || !ParseWhole(f[9], &r.largest[0]) ||
        !ParseWhole(f[10], &r.largest[1]) || !ParseWhole(f[11], &r.largest[2]))
      return bad("a field is not a number of the right kind");
    r.speed = static_cast<float>(speed);
    r.winner = f[7];
    std::string why;
    if (!Sensible(r, &why)) return bad(why);
    rows.push_back(std::move(r));
  }
  if (!header) {
    *error = "no header row";
    return false;
  }
  out->insert(out->end(), rows.begin(), rows.end());
  return true;
}

bool FromJson(const std::string& text, std::vector<RoundRecord>* out, std::string* error) {
  nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  if (all.is_discarded() || !all.is_array()) {
    *error = "not a JSON array";
    return false;
  }
  std::vector<RoundRecord> rows;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto& o = all[k];
    auto bad = [&](const std::string& why) {
      *error = "round " + std::to_string(k) + " of the array: " + why;
      return false;
    };
    if (!o.is_object()) return bad("not an object");
    for (const auto& name : HistoryColumns())
      if (!o.contains(name)) return bad("no \"" + name + "\"");
    RoundRecord r;
    auto integer = [&](const char* name, auto* v) {
      const auto& j = o[name];
      if (!j.is_number_integer()) return false;
      *v = j.template get<std::remove_pointer_t<decltype(v)>>();
      return true;
    };
    if (!integer("number", &r.number) || !o["seed"].is_number_unsigned() ||
        !integer("count", &r.count) || !integer("areaSize", &r.areaSize) ||
        !o["speed"].is_number() || !o["turningMode"].is_boolean() ||
        !o["japaneseMode"].is_boolean() || !o["winner"].is_string() || !o["time"].is_number() ||
        !integer("largestRock", &r.largest[0]) || !integer("largestPaper", &r.largest[1]) ||
        !integer("largestScissors", &r.largest[2]))
      return bad("a member has the wrong type");
    r.seed = o["seed"].get<std::uint64_t>();
    r.speed = o["speed"].get<float>();
    r.turningMode = o["turningMode"].get<bool>();
    r.japaneseMode = o["japaneseMode"].get<bool>();
    r.winner = o["winner"].get<std::string>();
    r.time = o["time"].get<double>();
    std::string why;
    if (!Sensible(r, &why)) return bad(why);
    rows.push_back(std::move(r));
  }
  out->insert(out->end(), rows.begin(), rows.end());
  return true;
}

bool WriteHistory(const std::string& path, const std::vector<RoundRecord>& rounds,
                  std::string* error) {
  HistoryFormat format;
  if (!HistoryFormatOf(path, &format)) {
    *error = path + ": the history file must end in .csv or .json";
    return false;
  }
  const std::string text = format == HistoryFormat::Csv ? ToCsv(rounds) : ToJson(rounds);
  return engine::WriteFileAtomically(path, text, error);
}

bool ReadHistory(const std::string& path, std::vector<RoundRecord>* out, std::string* error) {
  HistoryFormat format;
  if (!HistoryFormatOf(path, &format)) {
    *error = path + ": a history file ends in .csv or .json";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  std::string why;
  bool ok = format == HistoryFormat::Csv ? FromCsv(text.str(), out, &why)
                                         : FromJson(text.str(), out, &why);
  if (!ok) *error = path + ": " + why;
  return ok;
}

}  // namespace study
