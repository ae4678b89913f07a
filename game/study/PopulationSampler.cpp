#include "game/study/PopulationSampler.h"

#include <algorithm>

namespace study {

void PopulationSampler::Observe(double roundTime, Counts counts) {
  for (int k = 0; k < 3; ++k) largest_[k] = std::max(largest_[k], counts[k]);
  // A hair of slack, so a frame that lands on a sample time by the sum of its steps takes it.
  while (static_cast<double>(next_) * kInterval <= roundTime + 1e-9) {
    samples_.push_back(counts);
    ++next_;
  }
}

void PopulationSampler::Finish(Counts counts) {
  for (int k = 0; k < 3; ++k) largest_[k] = std::max(largest_[k], counts[k]);
  if (samples_.empty() || samples_.back() != counts) samples_.push_back(counts);
}

}  // namespace study
