#pragma once
// The summary of many rounds: each kind's share of the rounds with a 95 % Wilson score interval,
// the draws, and the mean and median round time.
#include <string>
#include <utility>
#include <vector>

#include "game/study/RoundRecord.h"

namespace study {

// The 95 % Wilson score interval of `wins` out of `rounds` (both ends in 0..1; 0..0 for no rounds).
std::pair<double, double> WilsonInterval(int wins, int rounds);

// The table, from rounds in any order (they are taken by number).
std::string FormatBatchTable(std::vector<RoundRecord> rounds);

}  // namespace study
