/*
 * Turns round records into a text table of fixed columns. FormatBatchTable counts the wins of each
 * kind and gets the interval from WilsonInterval; both use the number of all rounds, draws
 * included, as the base, so the three shares fall short of 100 % when there are draws.
 */
#include "game/study/BatchTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace study {

std::pair<double, double> WilsonInterval(int wins, int rounds) {
  if (rounds <= 0) return {0, 0};
  const double z = 1.959963984540054;
  const double n = rounds;
  const double p = wins / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
  // The clamps take off rounding spill past 0 or 1. For 0 wins of 10, centre and half are both
  // about 0.139, so the result is about 0 to 0.28 and not a range of no width.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string FormatBatchTable(std::vector<RoundRecord> rounds) {
  // Times are summed in this order, so with distinct numbers the mean's rounding doesn't depend on
  // how the rounds arrived.
  std::sort(rounds.begin(), rounds.end(),
            [](const RoundRecord& a, const RoundRecord& b) { return a.number < b.number; });
  const int n = static_cast<int>(rounds.size());
  char line[160];
  std::string out;
  std::snprintf(line, sizeof line, "%d rounds\n", n);
  out += line;
  std::snprintf(line, sizeof line, "%-9s %7s %7s   %s\n", "kind", "wins", "share",
                "95% interval (Wilson)");
  out += line;
  for (const char* kind : {"Rock", "Paper", "Scissors"}) {
    int wins = static_cast<int>(std::count_if(
        rounds.begin(), rounds.end(), [&](const RoundRecord& r) { return r.winner == kind; }));
    auto [lo, hi] = WilsonInterval(wins, n);
    std::snprintf(line, sizeof line, "%-9s %7d %6.1f%%   %5.1f%% - %5.1f%%\n", kind, wins,
                  n ? 100.0 * wins / n : 0.0, 100 * lo, 100 * hi);
    out += line;
  }
  int draws = static_cast<int>(std::count_if(
      rounds.begin(), rounds.end(), [](const RoundRecord& r) { return r.winner == "draw"; }));
  std::snprintf(line, sizeof line, "%-9s %7d\n", "draws", draws);
  out += line;
  std::vector<double> times;
  double sum = 0;
  for (const RoundRecord& r : rounds) {
    times.push_back(r.time);
    sum += r.time;
  }
  std::sort(times.begin(), times.end());
  double median = 0;
  // Times 1, 2, 4 and 9 give (2 + 4) / 2 = 3; an odd count takes the middle one.
  if (n > 0) median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::snprintf(line, sizeof line, "round time: mean %.2f s, median %.2f s\n", n ? sum / n : 0.0,
                median);
  out += line;
  return out;
}

}  // namespace study
