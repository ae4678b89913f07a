/*
 * Turns round records into a fixed-width text summary. The records are sorted, then counted by
 * winner name, and the three kinds' counts feed both the intervals and the equal-shares test.
 * Winner names must match the strings used here exactly; a record with another name counts only
 * towards the total of rounds.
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
  // For 0 wins of 10, centre and half are both about 0.139, giving 0 to 0.28 rather than a single
  // point; the clamps absorb rounding.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::pair<double, double> ChiSquareEqualShares(const std::array<int, 3>& wins) {
  const double decided = wins[0] + wins[1] + wins[2];
  if (decided <= 0) return {0, 1};
  const double expected = decided / 3;
  double chi2 = 0;
  // Wins of 6, 3 and 3 expect 4 each: (4 + 1 + 1) / 4 = 1.5, so p is about 0.47.
  for (int w : wins) chi2 += (w - expected) * (w - expected) / expected;
  return {chi2, std::exp(-chi2 / 2)};
}

std::string FormatBatchTable(std::vector<RoundRecord> rounds) {
  // With unique numbers, this fixes the order in which times are summed, so the mean's rounding
  // doesn't depend on the input order.
  std::sort(rounds.begin(), rounds.end(),
            [](const RoundRecord& a, const RoundRecord& b) { return a.number < b.number; });
  const auto count = [&rounds](const char* winner) {
    return static_cast<int>(std::count_if(
        rounds.begin(), rounds.end(), [&](const RoundRecord& r) { return r.winner == winner; }));
  };
  constexpr const char* kKinds[] = {"Rock", "Paper", "Scissors"};
  const std::array<int, 3> wins = {count(kKinds[0]), count(kKinds[1]), count(kKinds[2])};
  // Shares and times are of the rounds a kind won: a cut round says nothing of who wins.
  const int decided = wins[0] + wins[1] + wins[2];
  // Reused for each piece of output; snprintf cuts anything past 159 characters, so wider rows
  // need a larger buffer.
  char line[160];
  std::string out;
  std::snprintf(line, sizeof line, "%d rounds, %d decided\n", static_cast<int>(rounds.size()),
                decided);
  out += line;
  std::snprintf(line, sizeof line, "%-9s %7s %7s   %s\n", "kind", "wins", "share",
                "95% interval (Wilson)");
  out += line;
  for (int k = 0; k < 3; ++k) {
    auto [lo, hi] = WilsonInterval(wins[k], decided);
    std::snprintf(line, sizeof line, "%-9s %7d %6.1f%%   %5.1f%% - %5.1f%%\n", kKinds[k], wins[k],
                  decided ? 100.0 * wins[k] / decided : 0.0, 100 * lo, 100 * hi);
    out += line;
  }
  std::snprintf(line, sizeof line, "%-9s %7d\n%-9s %7d\n", "draws", count("draw"), "cut",
                count("cut"));
  out += line;
  const auto [chi2, p] = ChiSquareEqualShares(wins);
  std::snprintf(line, sizeof line,
                "equal shares: chi-square %.2f, 2 degrees of freedom, p = %.2g\n", chi2, p);
  out += line;
  std::vector<double> times;
  double sum = 0;
  for (const RoundRecord& r : rounds) {
    if (r.winner != kKinds[0] && r.winner != kKinds[1] && r.winner != kKinds[2]) continue;
    times.push_back(r.time);
    sum += r.time;
  }
  std::sort(times.begin(), times.end());
  const int n = static_cast<int>(times.size());
  double median = 0;
  // An even count averages the middle two: 1, 2, 4, 9 gives 3. With no times, nothing is indexed.
  if (n > 0) median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::snprintf(line, sizeof line, "round time of the decided: mean %.2f s, median %.2f s\n",
                n ? sum / n : 0.0, median);
  out += line;
  return out;
}

}  // namespace study
