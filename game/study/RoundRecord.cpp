/*
 * Turns rounds into CSV or JSON text and back, and keeps a run's history file up to date on disk.
 * Both readers fill a Row of wide types and pass it to ToRecord, the one gate that checks ranges
 * before narrowing into a RoundRecord; a fault cuts the caller's list back to its earlier length.
 * HistoryColumns fixes the names and their order, which the CSV reader uses by position and the
 * JSON reader by name. HistoryFile remembers the device, inode and size its last write left, and
 * appends while they still match. It relies on the exact closing bytes ToJson writes, so the two
 * must change together.
 */
#include "game/study/RoundRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/io/atomic_file.h"
#include "engine/io/bounded_read.h"

namespace study {
namespace {

// The spellings ToRecord accepts, matched with case. None holds a comma or a quote, which is why
// the CSV code needs no quoting.
constexpr const char* kWinners[] = {"Rock", "Paper", "Scissors", "cut", "draw"};

// The columns of files written before rows named their study; such files are still read.
constexpr std::size_t kStudyColumns = 4;

std::string Number(double v, const char* format) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A row as read, every number in a type wide enough for anything a file may hold, so that the
// range checks below see the value written rather than one cut to fit.
struct Row {
  // The shard defaults describe a round outside a batch (1 of 1). A reader that finds no study
  // columns must set shardCount to 0 itself.
  std::int64_t number = 0, count = 0, areaSize = 0, batch = 0, shardIndex = 1, shardCount = 1;
  std::uint64_t seed = 0, runSeed = 0;
  double speed = 0, time = 0;
  bool turningMode = false, japaneseMode = false;
  std::string winner;
  std::array<std::int64_t, 3> largest{};
};

// ---- the one place that says which values the game writes ------------------------------------

template <class T>
bool Within(T v, T lo, T hi) {
  // Both ends belong to the range. When lo is above hi nothing fits, which the shard check below
  // relies on for a shard without rounds.
  return v >= lo && v <= hi;
}

// The row as a record, when every value is one the game can write; else why not.
bool ToRecord(const Row& row, RoundRecord* r, std::string* why) {
  // Fills in the reason and returns false, so a check can report and leave in one statement.
  auto fault = [&](const std::string& name, const std::string& range) {
    *why = name + " is out of range (" + range + ")";
    return false;
  };
  constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
  // One kind can end up holding the elements of all three, so a largest population may reach three
  // times the count per kind.
  constexpr std::int64_t kMaxCount = 100'000, kMaxPopulation = 3 * kMaxCount;
  constexpr std::int64_t kMaxBatch = 100'000'000, kMaxShards = 1'000'000;
  if (!Within<std::int64_t>(row.number, 1, kMaxInt)) return fault("number", "1 to 2147483647");
  // The record holds 64 bits, but a round's seed must fit 32 and not be 0, the same range
  // DeriveRoundSeed yields.
  if (!Within<std::uint64_t>(row.seed, 1, std::numeric_limits<std::uint32_t>::max()))
    return fault("seed", "1 to 4294967295");
  if (!Within<std::int64_t>(row.count, 1, kMaxCount)) return fault("count", "1 to 100000");
  if (!Within<std::int64_t>(row.areaSize, 4, 800)) return fault("areaSize", "4 to 800");
  // The command line reaches beyond the slider's 0.5 to 20.
  if (!(row.speed >= 0.1 && row.speed <= 100)) return fault("speed", "0.1 to 100");
  if (std::find(std::begin(kWinners), std::end(kWinners), row.winner) == std::end(kWinners)) {
    *why = "winner '" + row.winner + "' is not Rock, Paper, Scissors, cut or draw";
    return false;
  }
  // The negated form also refuses NaN, which fails both comparisons.
  if (!(row.time >= 0 && row.time <= 1e9)) return fault("time", "0 to 1e9 seconds");
  for (std::int64_t p : row.largest)
    if (!Within<std::int64_t>(p, 0, kMaxPopulation))
      return fault("a largest population", "0 to 300000");
  // Skipping these checks also lets a round from an old file be written out with all 16 columns,
  // shardCount 0 among them, and read again.
  if (row.shardCount != 0) {  // 0: a file from before rows named their study
    if (!Within<std::int64_t>(row.batch, 0, kMaxBatch)) return fault("batch", "0 to 100000000");
    // Outside a batch the upper limit is 1, so only 1/1 passes. The count is checked before the
    // index because it is the index's upper limit, and before the division below because it must
    // not be 0.
    if (!Within<std::int64_t>(row.shardCount, 1, row.batch == 0 ? 1 : kMaxShards) ||
        !Within<std::int64_t>(row.shardIndex, 1, row.shardCount))
      return fault("shardIndex/shardCount", "K/M with 1 <= K <= M, 1/1 outside a batch");
    // With a batch of 10 in 3 shards, the bounds are 0, 3, 6 and 10, so the shards hold rounds 1
    // to 3, 4 to 6 and 7 to 10. With 2 rounds in 3 shards, shard 1 gets 1 to 0, which no number
    // meets. CheckShards divides the same way, and the two must agree. The largest product, 1e6
    // times 1e8, fits 64 bits easily.
    if (row.batch > 0) {
      // The rounds of shard K of M: the K-th of M equal parts of the batch's numbers.
      const std::int64_t lo = (row.shardIndex - 1) * row.batch / row.shardCount;
      const std::int64_t hi = row.shardIndex * row.batch / row.shardCount;
      if (!Within(row.number, lo + 1, hi))
        return fault("number", "rounds " + std::to_string(lo + 1) + " to " + std::to_string(hi) +
                                   " of shard " + std::to_string(row.shardIndex) + "/" +
                                   std::to_string(row.shardCount));
    }
  }
  // Nothing is stored in the record before this point, so a refused row leaves it as it was.
  r->number = static_cast<int>(row.number);
  r->seed = row.seed;
  r->count = static_cast<int>(row.count);
  r->areaSize = static_cast<int>(row.areaSize);
  r->speed = static_cast<float>(row.speed);
  r->turningMode = row.turningMode;
  r->japaneseMode = row.japaneseMode;
  r->winner = row.winner;
  r->time = row.time;
  for (int k = 0; k < 3; ++k) r->largest[k] = static_cast<int>(row.largest[k]);
  r->runSeed = row.runSeed;
  r->batch = static_cast<int>(row.batch);
  r->shardIndex = static_cast<int>(row.shardIndex);
  r->shardCount = static_cast<int>(row.shardCount);
  return true;
}

// ---- CSV ---------------------------------------------------------------------------------------

template <class T>
bool ParseWhole(std::string_view s, T* out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  // from_chars stops at the first character it cannot use and still reports success, so "12x" is
  // refused only by the test that it reached the end. It skips no spaces and takes no plus sign,
  // and a minus fails for an unsigned target.
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// The character test keeps out "inf" and "nan", which from_chars would accept. A leading plus
// passes that test but is then refused by from_chars.
bool ParseReal(std::string_view s, double* out) {
  // Plain decimals as the game writes them: digits, one point, an optional sign.
  if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return false;
  return ParseWhole(s, out) && std::isfinite(*out);
}

bool ParseFlag(std::string_view s, bool* out) {
  if (s != "0" && s != "1") return false;
  *out = s == "1";
  return true;
}

// The fields are views into the caller's text and must not outlive it. Empty fields are kept:
// "a,,b" gives three and "a," gives two, so a missing value shows up in the field count or as a
// parse fault.
std::vector<std::string_view> SplitCsvLine(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Compares against the first `columns` names, so the older, shorter header matches as a prefix of
// the full one. The size test comes first to keep the indexing in range.
bool IsHeader(const std::vector<std::string_view>& f, std::size_t columns) {
  const auto& names = HistoryColumns();
  if (f.size() != columns) return false;
  for (std::size_t k = 0; k < columns; ++k)
    if (f[k] != names[k]) return false;
  return true;
}

// ---- JSON, read as a stream of events: memory in proportion to the rounds, not the text ------

class JsonRounds : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Finished rounds go straight into the caller's list, so after a fault it may hold rounds from
  // before it; FromJson removes them.
  explicit JsonRounds(std::vector<RoundRecord>* rows) : rows_(rows) {}
  std::string error;

  bool null() override { return Value(Kind::Other, "null"); }
  bool boolean(bool v) override {
    flag_ = v;
    return Value(Kind::Bool, "a boolean");
  }
  bool number_integer(number_integer_t v) override {
    signed_ = v;
    // Kept as a real too, because speed and time may be written without a point, such as 5.
    real_ = static_cast<double>(v);
    return Value(v < 0 ? Kind::Negative : Kind::Whole, "a number");
  }
  bool number_unsigned(number_unsigned_t v) override {
    unsigned_ = v;
    // A value above the signed maximum is held at that maximum instead of wrapping to a negative
    // one, so a range check sees it as too large. The unsigned copy stays exact for the seeds.
    signed_ = v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                  ? std::numeric_limits<std::int64_t>::max()
                  : static_cast<std::int64_t>(v);
    real_ = static_cast<double>(v);
    return Value(Kind::Whole, "a number");
  }
  bool number_float(number_float_t v, const string_t&) override {
    real_ = v;
    return Value(Kind::Real, "a number");
  }
  bool string(string_t& v) override {
    text_ = std::move(v);
    return Value(Kind::Text, "a text");
  }
  bool binary(binary_t&) override { return Value(Kind::Other, "binary"); }
  bool start_object(std::size_t) override {
    if (depth_ == 0) return Fail("not a JSON array");
    // A nested object is refused even under an unknown name, although a plain value there is
    // ignored. Depth therefore never exceeds 2.
    if (depth_ >= 2) return Member("an object");
    ++depth_;
    row_ = Row{};
    row_.shardCount = 0;  // until the study's members say otherwise
    // Both the row and the marks start anew for each round, or members of the previous round would
    // pass as present in this one.
    seen_.assign(HistoryColumns().size(), false);
    return true;
  }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  // Checks completeness once the whole round is read, since members may come in any order. The
  // first 12 of the 16 names are required; the last 4 must be all there or all absent, so that a
  // round's study is never half known.
  bool end_object() override {
    --depth_;
    const auto& names = HistoryColumns();
    const std::size_t plain = names.size() - kStudyColumns;
    std::size_t study = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k < plain && !seen_[k]) return Fail(Where() + "no \"" + names[k] + "\"");
      if (k >= plain && seen_[k]) ++study;
    }
    if (study != 0 && study != kStudyColumns)
      return Fail(Where() + "some of runSeed, batch, shardIndex and shardCount but not all");
    RoundRecord r;
    std::string why;
    if (!ToRecord(row_, &r, &why)) return Fail(Where() + why);
    rows_->push_back(std::move(r));
    ++index_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ > 0) return depth_ == 1 ? Fail(Where() + "not an object") : Member("an array");
    ++depth_;
    return true;
  }
  // Only the outer array gets here, as start_array refuses an inner one.
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    if (error.empty()) {
      std::string what = e.what();
      // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without its tag.
      if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
      error = "not JSON at byte " + std::to_string(position) + " (" + what + ")";
    }
    return false;
  }

 private:
  // Negative is kept apart from Whole so that a seed can refuse it by type; the signed members
  // take both and leave the sign to ToRecord.
  enum class Kind { Bool, Whole, Negative, Real, Text, Other };

  // The index counts from 0, unlike the line numbers in CSV errors and the rounds' own numbers.
  std::string Where() const { return "round " + std::to_string(index_) + " of the array: "; }
  // Keeps the first fault, and its false, handed back by the event handlers, makes the parser
  // stop.
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Member(const char* what) { return Fail(Where() + "\"" + key_ + "\" holds " + what); }

  // A value where the member `key_` of a round is read.
  bool Value(Kind kind, const char* what) {
    if (depth_ == 0) return Fail("not a JSON array");
    if (depth_ == 1) return Fail(Where() + "not an object");
    const auto& names = HistoryColumns();
    auto at = std::find(names.begin(), names.end(), key_);
    if (at == names.end()) return true;  // another program's member: not ours to judge
    const std::size_t k = static_cast<std::size_t>(at - names.begin());
    // Without this a repeated member would silently replace the earlier value.
    if (seen_[k]) return Fail(Where() + "\"" + key_ + "\" twice");
    seen_[k] = true;
    const bool whole = kind == Kind::Whole || kind == Kind::Negative;
    const bool number = whole || kind == Kind::Real;
    auto wrong = [&] {
      return Fail(Where() + "\"" + key_ + "\" holds " + what + ", the wrong type");
    };
    // Points at the row's field when the member is one of the signed whole numbers, so they share
    // one type check and one assignment.
    std::int64_t* wide = nullptr;
    if (key_ == "number")
      wide = &row_.number;
    else if (key_ == "count")
      wide = &row_.count;
    else if (key_ == "areaSize")
      wide = &row_.areaSize;
    else if (key_ == "largestRock")
      wide = &row_.largest[0];
    else if (key_ == "largestPaper")
      wide = &row_.largest[1];
    else if (key_ == "largestScissors")
      wide = &row_.largest[2];
    else if (key_ == "batch")
      wide = &row_.batch;
    else if (key_ == "shardIndex")
      wide = &row_.shardIndex;
    else if (key_ == "shardCount")
      wide = &row_.shardCount;
    if (wide) {
      // A number written with a point, such as 5.0, arrives as Real and is refused here.
      if (!whole) return wrong();
      *wide = signed_;
    } else if (key_ == "seed" || key_ == "runSeed") {
      if (kind != Kind::Whole) return wrong();
      (key_ == "seed" ? row_.seed : row_.runSeed) = unsigned_;
    } else if (key_ == "speed" || key_ == "time") {
      if (!number) return wrong();
      (key_ == "speed" ? row_.speed : row_.time) = real_;
    } else if (key_ == "turningMode" || key_ == "japaneseMode") {
      if (kind != Kind::Bool) return wrong();
      (key_ == "turningMode" ? row_.turningMode : row_.japaneseMode) = flag_;
    } else if (key_ == "winner") {
      if (kind != Kind::Text) return wrong();
      // Any text is taken at this stage; ToRecord decides whether it names a winner.
      row_.winner = text_;
    }
    return true;
  }

  std::vector<RoundRecord>* rows_;
  int depth_ = 0;  // 1 in the array, 2 in a round
  std::size_t index_ = 0;
  std::string key_;
  Row row_;
  std::vector<bool> seen_;
  // The latest plain value in the forms a member may want. The event handler sets them just before
  // calling Value, which copies the one that fits the member.
  bool flag_ = false;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double real_ = 0;
  std::string text_;
};

// ordered_json keeps the order of insertion, so the members come out in the order of
// HistoryColumns.
std::string JsonObject(const RoundRecord& r) {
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
  o["runSeed"] = r.runSeed;
  o["batch"] = r.batch;
  o["shardIndex"] = r.shardIndex;
  o["shardCount"] = r.shardCount;
  // An indent of -1 puts the object on a single line. Text that is not valid UTF-8 gets
  // replacement characters instead of making dump throw.
  return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The fields must follow the order of HistoryColumns, since FromCsv reads them by position. Nine
// significant digits bring any float back exactly, while the time is rounded to milliseconds:
// 1.23456 becomes 1.235.
std::string CsvRow(const RoundRecord& r) {
  return std::to_string(r.number) + ',' + std::to_string(r.seed) + ',' + std::to_string(r.count) +
         ',' + std::to_string(r.areaSize) + ',' + Number(r.speed, "%.9g") + ',' +
         (r.turningMode ? "1" : "0") + ',' + (r.japaneseMode ? "1" : "0") + ',' + r.winner + ',' +
         Number(r.time, "%.3f") + ',' + std::to_string(r.largest[0]) + ',' +
         std::to_string(r.largest[1]) + ',' + std::to_string(r.largest[2]) + ',' +
         std::to_string(r.runSeed) + ',' + std::to_string(r.batch) + ',' +
         std::to_string(r.shardIndex) + ',' + std::to_string(r.shardCount) + '\n';
}

}  // namespace

// The order is part of the CSV format, and the study's four names must stay last because older
// files are recognised by leaving them off.
const std::vector<std::string>& HistoryColumns() {
  static const std::vector<std::string> columns = {
      "number",       "seed",   "count",      "areaSize",    "speed",        "turningMode",
      "japaneseMode", "winner", "time",       "largestRock", "largestPaper", "largestScissors",
      "runSeed",      "batch",  "shardIndex", "shardCount"};
  return columns;
}

bool HistoryFormatOf(const std::string& path, HistoryFormat* format) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char matters: tolower is undefined for negative char values other than
  // EOF.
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

// The full header is written even without rounds, and FromCsv uses that to show the expected
// header in its error.
std::string ToCsv(const std::vector<RoundRecord>& rounds) {
  std::string out;
  const auto& cols = HistoryColumns();
  for (std::size_t k = 0; k < cols.size(); ++k) out += (k ? "," : "") + cols[k];
  out += '\n';
  for (const RoundRecord& r : rounds) out += CsvRow(r);
  return out;
}

// One round a line, so that a new round is added by rewriting only the end.
std::string ToJson(const std::vector<RoundRecord>& rounds) {
  std::string out = "[\n";
  for (std::size_t k = 0; k < rounds.size(); ++k) out += (k ? ",\n" : "") + JsonObject(rounds[k]);
  // An empty list gives "[\n]\n", closing with 2 bytes; otherwise the text closes with the 3 bytes
  // "\n]\n". HistoryFile::Append steps back by these lengths.
  return out + (rounds.empty() ? "]\n" : "\n]\n");
}

bool FromCsv(const std::string& text, std::vector<RoundRecord>* out, std::string* error) {
  const std::size_t before = out->size();
  auto bad = [&](int lineNo, const std::string& why) {
    out->resize(before);
    *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // Room for a round a line at once (no row is shorter than its 16 fields and commas), so the
  // rounds do not take twice their room while the list grows.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // The size limit keeps a text made mostly of line ends from reserving a record for each: 3200
  // blank lines ask for room for 100.
  out->reserve(before + std::min(lines, text.size() / 32));
  std::string_view rest = text;
  std::size_t columns = 0;  // of the header: the study's columns or not
  int lineNo = 0;
  while (!rest.empty()) {
    ++lineNo;
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
      return bad(lineNo, "the last line has no line end: the file was cut");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped even before the header but still counted, so error messages give the
    // line an editor shows.
    if (line.empty()) continue;
    const auto f = SplitCsvLine(line);
    // The first line with content must be a header, and its width then holds for every row below
    // it.
    if (columns == 0) {
      const std::size_t all = HistoryColumns().size();
      if (IsHeader(f, all))
        columns = all;
      else if (IsHeader(f, all - kStudyColumns))
        columns = all - kStudyColumns;
      else
        return bad(lineNo, "the header is not " + ToCsv({}).substr(0, ToCsv({}).size() - 1));
      continue;
    }
    if (f.size() != columns)
      return bad(lineNo, std::to_string(f.size()) + " fields, want " + std::to_string(columns));
    Row row;
    if (!ParseWhole(f[0], &row.number) || !ParseWhole(f[1], &row.seed) ||
        !ParseWhole(f[2], &row.count) || !ParseWhole(f[3], &row.areaSize) ||
        !ParseReal(f[4], &row.speed) || !ParseFlag(f[5], &row.turningMode) ||
        !ParseFlag(f[6], &row.japaneseMode) || !ParseReal(f[8], &row.time) ||
        !ParseWhole(f[9], &row.largest[0]) || !ParseWhole(f[10], &row.largest[1]) ||
        !ParseWhole(f[11], &row.largest[2]))
      return bad(lineNo, "a field is not a number of the right kind");
    row.winner = f[7];
    if (columns == HistoryColumns().size()) {
      if (!ParseWhole(f[12], &row.runSeed) || !ParseWhole(f[13], &row.batch) ||
          !ParseWhole(f[14], &row.shardIndex) || !ParseWhole(f[15], &row.shardCount))
        return bad(lineNo, "a field is not a number of the right kind");
    } else {
      // Replaces the default of 1, which would claim a known study.
      row.shardCount = 0;
    }
    RoundRecord r;
    std::string why;
    if (!ToRecord(row, &r, &why)) return bad(lineNo, why);
    out->push_back(std::move(r));
  }
  // Reached with an empty text or only blank lines; no round was appended, so there is nothing to
  // take back.
  if (columns == 0) {
    *error = "no header row";
    return false;
  }
  return true;
}

bool FromJson(const std::string& text, std::vector<RoundRecord>* out, std::string* error) {
  const std::size_t before = out->size();
  JsonRounds rounds(out);
  const bool ok = nlohmann::json::sax_parse(text, &rounds);
  if (ok && rounds.error.empty()) return true;
  // Drops the rounds finished before the fault, leaving the caller's earlier ones in place.
  out->resize(before);
  *error = rounds.error.empty() ? "not a JSON array" : rounds.error;
  return false;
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
  std::string text;
  const engine::FileRead read =
      engine::ReadRegularFile(path, kMaxHistoryBytes, "a history file", text);
  if (read.kind != engine::FileRead::Kind::Read) {
    *error =
        path + (read.kind == engine::FileRead::Kind::Missing ? ": no such file" : " " + read.why);
    return false;
  }
  std::string why;
  bool ok = format == HistoryFormat::Csv ? FromCsv(text, out, &why) : FromJson(text, out, &why);
  if (!ok) *error = path + ": " + why;
  return ok;
}

// ---- the file of a run -------------------------------------------------------------------------

bool HistoryFile::Compact(const std::vector<RoundRecord>& rounds, std::string* error) {
  // Forgets the old state before writing, so that if the write fails the next Append makes the
  // whole file again rather than trusting old figures.
  written_ = 0;
  size_ = -1;
  if (!WriteHistory(path_, rounds, error)) return false;
  struct stat info {};
  // If stat fails the write still counts as done, but size_ stays -1 and the next Append rewrites
  // the file whole.
  if (::stat(path_.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
    size_ = info.st_size;
    written_ = rounds.size();
  }
  return true;
}

bool HistoryFile::Append(const std::vector<RoundRecord>& rounds, std::string* error) {
  HistoryFormat format;
  if (!HistoryFormatOf(path_, &format)) return WriteHistory(path_, rounds, error);
  // Nothing new to add; the file on disk is not looked at in this case.
  if (written_ == rounds.size() && size_ >= 0) return true;
  if (size_ < 0 || written_ > rounds.size()) {
    // The first write of this run: temp files a killed run left beside the file go first.
    if (size_ < 0) engine::RemoveStaleTemporaries(path_);
    return Compact(rounds, error);
  }
  // Without O_CREAT a missing file fails to open, and O_NOFOLLOW makes a symbolic link in its
  // place fail too; both lead to Compact.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  // The checks use the open descriptor, so they concern the very file that is written below, even
  // if the path is renamed over meanwhile.
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_dev != device_ || info.st_ino != inode_ ||
      info.st_size != size_ || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    return Compact(rounds, error);  // changed (or gone) since: made whole again
  }
  // CSV: the new rows after the last. JSON: the new objects in place of the closing "]\n" (or
  // "\n]\n" after an earlier round), then the closing bracket again.
  std::string text;
  off_t at = size_;
  for (std::size_t k = written_; k < rounds.size(); ++k) {
    if (format == HistoryFormat::Csv) {
      text += CsvRow(rounds[k]);
    } else {
      text += (k ? ",\n" : "") + JsonObject(rounds[k]);
    }
  }
  if (format == HistoryFormat::Json) {
    // After one round the file ends "}\n]\n"; stepping back 3 lands right after the brace, where
    // ",\n" and the next object go. With no rounds, "[\n]\n" is 4 bytes and writing starts at 2.
    // The new text is longer than what it covers, so no old bytes remain behind it.
    at -= written_ ? 3 : 2;
    text += "\n]\n";
  }
  std::size_t done = 0;
  bool ok = at >= 0;
  while (ok && done < text.size()) {
    // pwrite may take only part of the text, so each turn continues at the byte after the last one
    // written.
    ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure, or the loop could go on forever.
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (ok) ok = ::fstat(fd, &info) == 0;
  // Taken before close and Compact, either of which may change errno.
  const std::string why = std::strerror(errno);
  ::close(fd);
  if (!ok) {
    // Whatever part went out, the whole file is written again.
    std::string ignored;
    // A successful rewrite makes the append's failure harmless. If it fails too, the reason
    // reported is the append's.
    if (Compact(rounds, &ignored)) return true;
    *error = "cannot write " + path_ + ": " + why;
    return false;
  }
  // Device and inode are unchanged by an append, so only the size and the number of rounds are
  // updated.
  size_ = info.st_size;
  written_ = rounds.size();
  return true;
}

}  // namespace study
