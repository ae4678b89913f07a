/*
 * Turns the command line into an Options value and starts the one run mode it asks for. CLI11
 * collects most values as plain texts in a map; Interpret, InterpretStudy and InterpretRecording
 * then check and convert them. InterpretStudy must come after Interpret, since it reads the
 * headless, clicks and seedGiven that Interpret sets, and CheckDistinctOutputs comes last, when
 * every output path is known. A failed check throws UsageError, which Main catches beside CLI11's
 * own parse errors, so both end with a message on standard error and status 2. No run mode starts
 * before all the checks have passed.
 */
#include "app/cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>

#include "app/desktop.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/record/recorder.h"
#include "game/localisation/SupportedLanguages.h"
#include "game/study/RoundRecord.h"

namespace app {
namespace {

// Every mistake on the command line ends the program with this status and one message.
constexpr int kUsageError = 2;

// Main catches this and prints the message after the program's name, so the message has to name
// the option at fault itself.
struct UsageError {
  std::string message;
};

// The shortest text that reads back as the value: 0.1 as "0.1", 100 as "100".
std::string Shortest(float value) {
  char buf[32];
  // to_chars writes no terminating zero, so the text is built from the range up to end. A failure
  // gives an empty text instead of a half-written one.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// 10000 as "10,000": limits in messages and in --help read at a glance.
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes in where the digits still to come are a multiple of three. For 10000 that is k
    // = 2, with "000" left, giving "10,000". The k > 0 test keeps a number such as 100000 from
    // starting with a comma.
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// A whole number in plain decimal digits (no sign, no spaces, no hex, no exponent) within
// [lo, hi]; anything else is a usage error naming the option and the range.
template <typename T>
T Whole(const std::string& option, const std::string& text, std::uint64_t lo, std::uint64_t hi) {
  const std::string range = "a whole number from " + Grouped(lo) + " to " + Grouped(hi);
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // The test for an empty text matters where lo is 0: from_chars reads nothing from it and leaves
  // value at 0 with ptr at end, so "NAME@" would otherwise pass as frame 0.
  const bool digitsOnly =
      !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // On overflow from_chars leaves value at 0 yet moves ptr past all the digits, so only ec tells.
  // Without that test a seed of 18446744073709551616, one beyond the largest, would be taken as 0.
  if (!digitsOnly || ptr != end || ec == std::errc::result_out_of_range || value < lo || value > hi)
    throw UsageError{option + " must be " + range + ", not '" + text + "'"};
  // The cast loses nothing only while hi fits into T, which each caller has to see to: an option
  // read as Whole<int> needs a limit of at most 2,147,483,647.
  return static_cast<T>(value);
}

// The folder of an output file (a screenshot, a history) must exist and take new files now, not
// after a whole run.
void CheckOutputFile(const std::string& option, const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) throw UsageError{option + " needs a file name, not an empty text"};
  std::error_code error;
  // The filesystem calls take an error_code so that a path that cannot be looked at counts as no
  // folder, and does not throw an exception that Main has no handler for.
  if (fs::is_directory(path, error))
    throw UsageError{option + " needs a file name, and '" + path + "' is a folder"};
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as "shot.png" has an empty parent path and goes into the current folder.
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, error))
    throw UsageError{option + ": the folder '" + folder.string() + "' does not exist"};
  // Making a file in a folder takes both write and search permission on it, hence W_OK and X_OK
  // together.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw UsageError{option + ": the folder '" + folder.string() + "' is not writable"};
}

constexpr std::uint64_t kMaxFrames = 1'000'000'000;
// Read as an int by --rounds, so it has to stay below 2,147,483,648.
constexpr std::uint64_t kMaxRounds = 1'000'000'000;
// 100,000 a kind as dense as at the default settings (30 a kind in arena 13, the arena growing
// with the square root of the count) needs an arena of 751.
constexpr std::uint64_t kMinCount = 1, kMaxCount = 100'000;
// The upper limit leaves room for the 751 reckoned above: 13 * sqrt(100,000 / 30) is about 750.6.
constexpr std::uint64_t kMinArea = 4, kMaxArea = 800;
constexpr std::uint64_t kMaxResizeDrag = 100'000;
// Beyond the speed slider's 0.5 to 20 on purpose, as for --count and --area.
constexpr float kMinSpeed = 0.1f, kMaxSpeed = 100;

// A number in plain decimal digits with at most one point (no sign, no exponent) within
// [lo, hi]; anything else is a usage error naming the option and the range.
float Decimal(const std::string& option, const std::string& text, float lo, float hi) {
  const std::string range = "a number from " + Shortest(lo) + " to " + Shortest(hi);
  float value = 0;
  const char* end = text.data() + text.size();
  // from_chars alone would accept "inf", "nan" and a leading minus; the set of characters shuts
  // these out, and the count of points refuses "1.2.3" with the same message as any other mistake.
  const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                     std::count(text.begin(), text.end(), '.') <= 1 && text != ".";
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The text is read as a float and compared with float limits, so "0.1" gives exactly kMinSpeed
  // and passes. The range test is written as a negation so that a value that compares false with
  // everything would be refused too.
  if (!plain || ptr != end || ec != std::errc() || !(value >= lo && value <= hi))
    throw UsageError{option + " must be " + range + ", not '" + text + "'"};
  return value;
}

// One of a pair of switches (--turning / --no-turning): on, off, or not given.
std::optional<bool> Switch(const CLI::App& cli, const std::string& on, const std::string& off) {
  // The empty result is kept apart from off: off overrides the stored switch for this run, while
  // empty overrides nothing. RunBatch relies on the difference when it passes the switches on to
  // its processes.
  const bool yes = cli.count(on) > 0, no = cli.count(off) > 0;
  if (yes && no) throw UsageError{on + " and " + off + " go against each other: give one"};
  if (yes || no) return yes;
  return std::nullopt;
}

// "WHAT@FRAME" values into (what, frame) pairs.
void AtFrames(const std::string& option, const std::string& what,
              const std::vector<std::string>& values,
              std::vector<std::pair<std::string, long>>& out) {
  for (const std::string& v : values) {
    auto at = v.rfind('@');
    if (at == std::string::npos || at == 0)
      throw UsageError{option + " must be " + what + "@FRAME, not '" + v + "'"};
    out.emplace_back(v.substr(0, at), Whole<long>("the frame of " + option + " " + v,
                                                  v.substr(at + 1), 0, kMaxFrames));
  }
}

// Turns the texts of the command line into options; throws UsageError.
void Interpret(const CLI::App& cli, const std::map<std::string, std::string>& texts,
               const std::vector<std::string>& clicks, const std::vector<std::string>& drops,
               const std::vector<std::string>& scrolls, Options& options) {
  // Whether an option was given is asked of CLI11, not of the map: texts has an entry for every
  // option registered through Main's text helper, empty until parsed. So at() finds each name used
  // here, and an empty text can be told from an option left out.
  auto given = [&](const std::string& name) { return cli.count(name) > 0; };
  if (given("--frames"))
    options.frames = Whole<long>("--frames", texts.at("--frames"), 1, kMaxFrames);
  // Counting finished rounds is a headless matter, so --rounds switches the window off by itself.
  // InterpretStudy sees that flag later, which is why --merge refuses --rounds as well.
  if (given("--rounds")) {
    options.rounds = Whole<int>("--rounds", texts.at("--rounds"), 1, kMaxRounds);
    options.headless = true;
  }
  if (given("--seed")) {
    // Every value of the 64-bit type is a valid seed, 0 included, so no value could stand for "not
    // given"; seedGiven records that separately.
    options.seed = Whole<std::uint64_t>("--seed", texts.at("--seed"), 0,
                                        std::numeric_limits<std::uint64_t>::max());
    options.seedGiven = true;
  }
  if (given("--count"))
    options.count = Whole<int>("--count", texts.at("--count"), kMinCount, kMaxCount);
  if (given("--area")) options.area = Whole<int>("--area", texts.at("--area"), kMinArea, kMaxArea);
  if (given("--speed"))
    options.speed = Decimal("--speed", texts.at("--speed"), kMinSpeed, kMaxSpeed);
  options.turning = Switch(cli, "--turning", "--no-turning");
  options.extra = Switch(cli, "--extra", "--no-extra");
  if (given("--prefs")) {
    options.prefsPath = texts.at("--prefs");
    if (options.prefsPath.empty())
      throw UsageError{
          "--prefs needs a file name, not an empty text (leave the option out for "
          "the default file)"};
  }
  if (given("--screenshot")) {
    options.screenshotPath = texts.at("--screenshot");
    CheckOutputFile("--screenshot", options.screenshotPath);
  }
  if (given("--user-data")) {
    options.userDataPath = texts.at("--user-data");
    if (options.userDataPath.empty())
      throw UsageError{
          "--user-data needs a folder name, not an empty text (leave the option out "
          "for the default folder)"};
  }
  if (given("--resize-drag"))
    options.resizeDrag = Whole<int>("--resize-drag", texts.at("--resize-drag"), 1, kMaxResizeDrag);
  AtFrames("--click", "NAME", clicks, options.clicks);
  AtFrames("--drop", "PATH", drops, options.drops);
  AtFrames("--scroll", "NAME", scrolls, options.scrolls);
  if (given("--lang")) {
    const std::string& name = texts.at("--lang");
    // The name is matched in any case, but the options keep the spelling LanguageName gives, so
    // later code need not allow for case.
    auto chosen = LanguageFromNameIgnoringCase(name);
    if (!chosen) {
      std::string names;
      for (int k = 0; k < kSupportedLanguagesCount; ++k)
        names += (k ? ", " : "") + LanguageName(static_cast<SupportedLanguages>(k));
      throw UsageError{"--lang must be one of " + names + " (any case), not '" + name + "'"};
    }
    options.language = LanguageName(*chosen);
  }
}

// kMaxJobs equals kMaxWorkers in batch_run.cpp, the size of the array in which RunBatch notes its
// processes; raise the two together. Batch and shard numbers are stored as int, and their product
// in RunBatch is at most 100,000,000 * 1,000,000 = 10^14, which its long long holds.
constexpr std::uint64_t kMaxBatch = 100'000'000, kMaxJobs = 4096, kMaxShards = 1'000'000;

// "A<sep>B" as two whole numbers, each checked as Whole does.
std::pair<std::uint64_t, std::uint64_t> Pair(const std::string& option, const std::string& text,
                                             char sep, const std::string& form) {
  // Split at the first separator; a second one stays in the right-hand text and is refused there
  // as a non-digit, so "1/2/3" fails on "2/3". Both numbers start at 1 and share the wide limit
  // kMaxBatch, so a tighter limit or a relation between the two is for the caller to check.
  auto at = text.find(sep);
  if (at == std::string::npos)
    throw UsageError{option + " must be " + form + ", not '" + text + "'"};
  return {Whole<std::uint64_t>(option, text.substr(0, at), 1, kMaxBatch),
          Whole<std::uint64_t>(option, text.substr(at + 1), 1, kMaxBatch)};
}

// --replay SEED with a --history file that exists: the round of that seed must be in it, and is
// played with its recorded settings; the file's rounds are kept and the replay is added to them.
void TakeReplaySettings(Options& options) {
  std::error_code error;
  if (!std::filesystem::exists(options.historyPath, error)) return;  // a new file: the options
  std::vector<study::RoundRecord> rounds;
  std::string why;
  if (!study::ReadHistory(options.historyPath, &rounds, &why))
    throw UsageError{"--replay takes the round's settings from --history, which cannot be read: " +
                     why};
  // Searched from the end, so that of several rounds with this seed the latest counts. Replays are
  // added to the same file, so a seed can well occur more than once.
  auto round = std::find_if(rounds.rbegin(), rounds.rend(), [&](const study::RoundRecord& r) {
    return r.seed == *options.replaySeed;
  });
  if (round == rounds.rend())
    throw UsageError{"--replay: no round of seed " + std::to_string(*options.replaySeed) + " in " +
                     options.historyPath};
  // Runs after Interpret, so the recorded settings replace any --count, --area, --speed or switch
  // from the same command line.
  options.count = round->count;
  options.area = round->areaSize;
  options.speed = round->speed;
  options.turning = round->turningMode;
  options.extra = round->japaneseMode;
  // Moved only after the settings have been read, since round points into this vector.
  options.earlierRounds = std::move(rounds);
}

// The round-study options: history file, replay, batch, shards, merge.
void InterpretStudy(const CLI::App& cli, const std::map<std::string, std::string>& texts,
                    Options& options) {
  auto given = [&](const std::string& name) { return cli.count(name) > 0; };
  if (given("--history")) {
    options.historyPath = texts.at("--history");
    study::HistoryFormat format;
    // Only the success of the call counts here: it tells whether the extension is a known one, and
    // the format it fills in is not used further.
    if (!study::HistoryFormatOf(options.historyPath, &format))
      throw UsageError{"--history must be a file name ending in .csv or .json, not '" +
                       options.historyPath + "'"};
    CheckOutputFile("--history", options.historyPath);
  }
  if (given("--replay")) {
    options.replaySeed = Whole<std::uint32_t>("--replay", texts.at("--replay"), 1, 4294967295u);
    // Relies on --history having been taken just above: with no path yet, the recorded settings
    // would be passed over without a word.
    if (!options.historyPath.empty()) TakeReplaySettings(options);
  }
  if (given("--batch")) options.batch = Whole<int>("--batch", texts.at("--batch"), 1, kMaxBatch);
  if (given("--jobs")) options.jobs = Whole<int>("--jobs", texts.at("--jobs"), 1, kMaxJobs);
  if (given("--shard")) {
    // RunBatch turns K/M into the rounds after (K-1)*N/M up to K*N/M, rounded down. Ten rounds in
    // three shards are 1 to 3, 4 to 6 and 7 to 10: no gap, no overlap, and sizes that differ by at
    // most one. This needs 1 <= K <= M; Pair sees to the 1, the test below to the rest.
    auto [k, m] = Pair("--shard", texts.at("--shard"), '/', "K/M with 1 <= K <= M");
    if (m > kMaxShards || k > m)
      throw UsageError{"--shard must be K/M with 1 <= K <= M <= " + Grouped(kMaxShards) +
                       ", not '" + texts.at("--shard") + "'"};
    options.shardIndex = static_cast<int>(k);
    options.shardCount = static_cast<int>(m);
  }
  // With --merge this check stands back, so that the one further down can answer with the message
  // about --merge.
  if ((given("--jobs") || given("--shard")) && !given("--batch") && options.merge.empty())
    throw UsageError{"--jobs and --shard go with --batch"};
  // Beside --merge, --batch plays nothing: it only states the size of the study the files must
  // belong to, so these limits do not apply there.
  if (given("--batch") && options.merge.empty() &&
      (given("--rounds") || given("--frames") || given("--replay") || !options.clicks.empty() ||
       given("--screenshot")))
    throw UsageError{
        "--batch plays rounds of its own: it goes with no --rounds, --frames, --replay, --click "
        "or --screenshot"};
  if (!options.merge.empty() && (options.headless || given("--replay") || given("--jobs") ||
                                 given("--shard") || given("--frames")))
    throw UsageError{
        "--merge only reads files (and writes them as one with --history): it goes with no "
        "--headless, --replay, --jobs, --shard or --frames (--seed and --batch name the study "
        "its files must be of)"};
  if (given("--batch-part")) {
    auto [first, count] = Pair("--batch-part", texts.at("--batch-part"), ':', "FIRST:COUNT");
    // A batch process hands its rounds back through this file alone: RunBatchPart writes it at the
    // end, and RunBatch reads it once the process has ended.
    if (options.historyPath.empty()) throw UsageError{"--batch-part needs --history"};
    options.batchPart = std::make_pair(static_cast<int>(first), static_cast<int>(count));
  }
  if (given("--progress-fd")) {
    if (!given("--batch-part")) throw UsageError{"--progress-fd goes with --batch-part"};
    // Starts at 3 because 0 to 2 are the standard streams. The descriptor is the pipe end
    // inherited from RunBatch, into which RunBatchPart writes one byte for each round that ends.
    options.progressFd = Whole<int>("--progress-fd", texts.at("--progress-fd"), 3, 65535);
  }
  // The picked seed lies between 0 and 999,999,999. Shards of one study need the same --seed on
  // each machine, or each run would pick its own here. A merge gets none: RunMerge passes a seed
  // on as a condition on the files only if it was given.
  if (given("--batch") && options.merge.empty() && !options.seedGiven) {
    // The batch's processes must share one seed; it is printed, so the study can be repeated.
    options.seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) %
        1000000000u;
    options.seedGiven = true;
  }
}

constexpr std::uint64_t kMinRecordSide = 16, kMaxRecordSide = 7680;

// The recording options: a file name whose extension says the format, a size and a rate.
void InterpretRecording(const CLI::App& cli, const std::map<std::string, std::string>& texts,
                        Options& options) {
  auto given = [&](const std::string& name) { return cli.count(name) > 0; };
  if (!given("--record")) {
    // A size or rate without --record is refused, since it would otherwise have no effect and go
    // unnoticed.
    if (given("--record-size") || given("--record-fps"))
      throw UsageError{"--record-size and --record-fps go with --record"};
    return;
  }
  options.recordPath = texts.at("--record");
  auto format = engine::RecordFormatOf(options.recordPath);
  if (!format)
    throw UsageError{"--record must be a file name ending in .mp4, .webm or .gif, not '" +
                     options.recordPath + "'"};
  // A known extension is not enough: the formats a build can record may differ, so this is asked
  // before the run starts.
  if (!engine::RecordFormatAvailable(*format))
    throw UsageError{"--record: " + std::string(engine::RecordFormatName(*format)) +
                     " recording is not available in this build"};
  CheckOutputFile("--record", options.recordPath);
  if (given("--batch")) throw UsageError{"--record goes with no --batch"};
  if (given("--record-size")) {
    const std::string& text = texts.at("--record-size");
    auto x = text.find_first_of("xX");
    if (x == std::string::npos)
      throw UsageError{"--record-size must be WxH (such as 540x960), not '" + text + "'"};
    int w =
        Whole<int>("the width of --record-size", text.substr(0, x), kMinRecordSide, kMaxRecordSide);
    int h = Whole<int>("the height of --record-size", text.substr(x + 1), kMinRecordSide,
                       kMaxRecordSide);
    // For video, 541x960 is refused because 541 is odd; a GIF may have that size.
    if (*format != engine::RecordFormat::Gif && (w % 2 || h % 2))
      throw UsageError{"--record-size of a video must be even in both sides, not '" + text + "'"};
    options.recordSize = std::make_pair(w, h);
  }
  if (given("--record-fps")) {
    const std::string& text = texts.at("--record-fps");
    // Compared as text, so "060" or "60.0" is refused as well, and stoi below only ever sees one
    // of two texts it can convert.
    if (text != "30" && text != "60")
      throw UsageError{"--record-fps must be 30 or 60, not '" + text + "'"};
    options.recordFps = std::stoi(text);
    // Players slow a GIF frame shorter than 2/100 s down to 1/10 s.
    if (*format == engine::RecordFormat::Gif && options.recordFps == 60)
      throw UsageError{
          "--record-fps 60 does not go with a GIF: GIF players show frames that "
          "short ten times longer (use 30)"};
  }
}

// Two options that write (or, for --prefs, read and write) files must not name the same one: the
// second write would destroy the first, each round.
void CheckDistinctOutputs(const Options& options) {
  namespace fs = std::filesystem;
  // Pointers to the options' own strings, where an empty string means the option was not given.
  // Another output file option belongs in this table, and the loops below then compare it with all
  // the others.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--prefs", &options.prefsPath},
      {"--history", &options.historyPath},
      {"--screenshot", &options.screenshotPath},
      {"--record", &options.recordPath}};
  auto same = [](const std::string& a, const std::string& b) {
    std::error_code e1, e2;
    // Absolute first: a relative path none of whose parts exists yet stays as it is written.
    auto full = [](const std::string& p, std::error_code& e) {
      // weakly_canonical resolves links and dots in the part of the path that exists and keeps the
      // rest, so "out/../a.csv" and "a.csv" compare equal even before the file has been written.
      return fs::weakly_canonical(fs::absolute(p, e), e).lexically_normal();
    };
    if (full(a, e1) == full(b, e2) && !e1 && !e2) return true;
    std::error_code e3;
    // This asks the file system about the files themselves, which helps only where they exist
    // already; for those still to be written the comparison of paths above has to do.
    return fs::equivalent(a, b, e3) && !e3;  // two names of one file (a hard link)
  };
  // The merge's file would take the place of one it reads.
  for (const std::string& file : options.merge)
    if (!options.historyPath.empty() && same(file, options.historyPath))
      throw UsageError{"--history names one of the --merge files ('" + file +
                       "'): the merged rounds would write over it"};
  // With j starting at i + 1 each pair is compared once and no path with itself: four outputs make
  // six pairs.
  for (std::size_t i = 0; i < std::size(outputs); ++i)
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const std::string& a = *outputs[i].second;
      const std::string& b = *outputs[j].second;
      if (!a.empty() && !b.empty() && same(a, b))
        throw UsageError{std::string(outputs[i].first) + " and " + outputs[j].first +
                         " name the same file ('" + a + "' and '" + b +
                         "'): each would write over the other"};
    }
}

}  // namespace

// Returns the program's exit status: 2 for a mistake on the command line, what CLI11 gives after
// --help or --version, and otherwise the result of the icon writer or of the run mode chosen at
// the end.
int Main(int argc, char** argv) {
  CLI::App cli{std::string(RPS_PRODUCT_NAME) +
               " - a self-playing battle of rock, paper and scissors"};
  cli.footer(
      "--count, --area and --speed reach beyond the options panel's sliders (up to 1,000 "
      "elements, 80 and 20 in the extra mode) on purpose, for stress runs and benchmarks; the "
      "panel then shows the value given here until its slider is moved.\n"
      "Every mistake on the command line exits with status 2.");
  Options options;
  std::string logLevel;  // by default: warning for the window, info without one
  // Numbers are read as texts and checked here, so that every mistake gets the same message
  // form and status.
  std::map<std::string, std::string> texts;
  auto text = [&](const std::string& name, const std::string& type, const std::string& help) {
    // CLI11 keeps a reference to texts[name] and fills it while parsing. A std::map leaves its
    // entries in place as more are added, so the references stay good; a container that moves its
    // elements would break them. The name is also the key the Interpret functions look up, so it
    // must be a single option name.
    return cli.add_option(name, texts[name], help)->type_name(type);
  };
  cli.add_flag("--headless", options.headless, "Play without a window");
  text("--frames", "N", "Stop after N frames, 1 to " + Grouped(kMaxFrames));
  text("--rounds", "N",
       "Headless: play until N rounds have finished (a round cut short counts for none), 1 to " +
           Grouped(kMaxRounds));
  text("--seed", "S",
       "Seed of the random generator, 0 to 18,446,744,073,709,551,615 (same seed, same game)");
  cli.add_option("--log-level", logLevel,
                 "Lowest level of log lines shown (default: warning with a window, else info)")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  text("--prefs", "PATH", "Preferences file (default: the user's config folder)");
  text("--screenshot", "PATH",
       "Write a PNG of the last frame at exit, also when the window is closed");
  cli.add_flag("--debug-lines", options.debugLines, "Draw the elements' heading lines");
  text("--speed", "X",
       "Speed of the elements at start, " + Shortest(kMinSpeed) + " to " + Shortest(kMaxSpeed));
  // The four switches are bound to no variable: CLI11 only counts them, and Switch reads the
  // counts, which is how a switch left out stays apart from one turned off.
  cli.add_flag("--turning")
      ->description("Turning mode: elements steer and push themselves (for this run)");
  cli.add_flag("--no-turning")
      ->description("Sliding mode, whatever the stored switch says (for this run)");
  cli.add_flag("--extra")->description("The extra mode and its wider slider ranges (for this run)");
  cli.add_flag("--no-extra")
      ->description("Without the extra mode, whatever the stored switch says");
  // Measured: the peak resident memory of a headless run at 100,000 a kind.
  text("--count", "N",
       "Elements per kind at start, " + Grouped(kMinCount) + " to " + Grouped(kMaxCount) +
           " (about 1.5 KB of memory an element: some 490 MB at 100,000 a kind)");
  text("--area", "A",
       "Arena size at start (half-height, world units), " + Grouped(kMinArea) + " to " +
           Grouped(kMaxArea));
  std::vector<std::string> clicks;
  cli.add_option("--click", clicks,
                 "Tap the named interface object at a frame: NAME@FRAME (repeatable)")
      ->type_name("NAME@FRAME");
  std::vector<std::string> scrolls;
  cli.add_option("--scroll", scrolls,
                 "Turn the wheel down over the named interface object at a frame, to the end of "
                 "what it scrolls: NAME@FRAME (repeatable)")
      ->type_name("NAME@FRAME");
  text("--lang", "NAME",
       "Language, as if picked in the options: English, Russian, Turkish, "
       "Spanish, French, German, Italian, Japanese, Korean, ChineseSimplified");
  cli.add_option("--import", options.imports,
                 "Load an image file into the collection browser (repeatable)")
      ->type_name("PATH");
  std::vector<std::string> drops;
  cli.add_option("--drop", drops,
                 "Window: drop a file on the window at a frame: PATH@FRAME (repeatable)")
      ->type_name("PATH@FRAME");
  text("--user-data", "PATH", "Folder of the user collection (default: the user's data folder)");
  std::string iconDir;
  cli.add_option("--write-icons", iconDir,
                 "Write the application icon into a hicolor theme folder and exit")
      ->type_name("DIR");
  text("--resize-drag", "N",
       "Window: widen the window a little every frame for N frames, 1 to " +
           Grouped(kMaxResizeDrag));
  text("--history", "PATH.csv|PATH.json",
       "Write every ended round to a CSV or JSON file (after each round and at exit)");
  text("--replay", "SEED",
       "Start with the round of this seed, as the game-over panel shows it; with --history FILE "
       "that holds it, with its recorded settings (the replay is added to the file's rounds)");
  text("--batch", "N",
       "Play N headless rounds over several processes and print their table, 1 to " +
           Grouped(kMaxBatch));
  text(
      "--jobs", "J",
      "With --batch: the number of processes, 1 to " + Grouped(kMaxJobs) + " (default: the cores)");
  text("--shard", "K/M", "With --batch: play only the K-th of M equal parts");
  cli.add_option("--merge", options.merge,
                 "Print the table of the rounds in these history files, the shards of one batch "
                 "(checked: one study, every shard once); files written before rows named their "
                 "study also need the batch's --seed and --batch")
      ->type_name("FILE");
  // The empty group keeps this option and the next out of --help; they are still parsed as usual,
  // since RunBatch starts its processes with them.
  text("--batch-part", "FIRST:COUNT", "One process of a batch (started by --batch)")->group("");
  text("--progress-fd", "FD", "Where a batch process tells of each round it ends")->group("");
  text("--record", "PATH.mp4|PATH.webm|PATH.gif",
       "Record the run from its first frame to its last: MP4 (H.264, AAC), WebM (VP9, Opus) or "
       "GIF (no sound)");
  text("--record-size", "WxH",
       "With --record: the video's size (headless: the screen's too; default: the screen's)");
  text("--record-fps", "30|60", "With --record: frames a second (default 60, a GIF 30)");
  cli.set_version_flag("--version", std::string(RPS_PRODUCT_NAME) + " " + RPS_VERSION);
  try {
    cli.parse(argc, argv);
    // These steps belong inside the try block with the parsing, so that their UsageErrors reach
    // the handler below.
    Interpret(cli, texts, clicks, drops, scrolls, options);
    InterpretStudy(cli, texts, options);
    InterpretRecording(cli, texts, options);
    CheckDistinctOutputs(options);
    if (cli.count("--write-icons") > 0 && iconDir.empty())
      throw UsageError{"--write-icons needs a folder name, not an empty text"};
    for (const std::string& path : options.imports)
      if (path.empty()) throw UsageError{"--import needs a file name, not an empty text"};
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must stand before the one for ParseError, or asking for help would count as a mistake.
    // cli.exit prints the text and returns 0.
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Printed here and not through cli.exit, which would return CLI11's own error codes in place
    // of status 2.
    std::cerr << "rps-arena: " << e.what() << " (see --help)\n";
    return kUsageError;
  } catch (const UsageError& e) {
    std::cerr << "rps-arena: " << e.message << "\n";
    return kUsageError;
  }

  // Comes before any run mode is chosen, so --write-icons wins over the other options, though
  // these have been checked like any others by now.
  if (cli.count("--write-icons") > 0) return WriteIconTheme(iconDir) ? 0 : 1;
  static const std::map<std::string, engine::LogLevel> levels = {
      {"info", engine::LogLevel::Info},
      {"warning", engine::LogLevel::Warning},
      {"error", engine::LogLevel::Error}};
  // A player starts the window from a menu: only what needs a look goes to the console. Runs
  // without a window are read by people and scripts, who want the whole account.
  bool windowed =
      !options.headless && !options.batch && !options.batchPart && options.merge.empty();
  // An explicit --log-level wins in every mode; RunBatch uses that to start its processes with
  // "error", so that they do not each write the info lines a run without a window shows by
  // default.
  if (logLevel.empty()) logLevel = windowed ? "warning" : "info";
  // at() cannot miss: IsMember lets only these three names through, and the defaults are among
  // them. A new level has to be added in both places.
  options.logLevel = levels.at(logLevel);
  engine::Log::SetMinLevel(options.logLevel);

  // The order decides where several modes are set: --merge may come with --batch and must go
  // first, and --batch with --headless is still a batch. argv[0] serves RunBatch only as a
  // fallback for finding its own program file when /proc/self/exe cannot be read.
  if (!options.merge.empty()) return RunMerge(options);
  if (options.batchPart) return RunBatchPart(options);
  if (options.batch) return RunBatch(options, argv[0]);
  return options.headless ? RunHeadless(options) : RunWindow(options);
}

}  // namespace app
