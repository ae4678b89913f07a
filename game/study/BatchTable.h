#pragma once
// The summary of many rounds: each kind's share of the decided rounds with a 95 % Wilson score
// interval, the draws and the cut rounds apart, the chi-square test of equal shares, and the mean
// and median time of the decided rounds.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/study/RoundRecord.h"

namespace study {

// The 95 % Wilson score interval of `wins` out of `rounds` (both ends in 0..1; 0..0 for no rounds).
std::pair<double, double> WilsonInterval(int wins, int rounds);

// The chi-square statistic of the wins of rock, paper and scissors against equal shares, and its
// p-value with two degrees of freedom (exp(-chi2 / 2)); 0 and 1 for no wins at all.
std::pair<double, double> ChiSquareEqualShares(const std::array<int, 3>& wins);

// The table, from rounds in any order (they are taken by number).
std::string FormatBatchTable(std::vector<RoundRecord> rounds);

}  // namespace study
