#pragma once
// The three kinds' counts over a round, taken every `interval` seconds of game time, and the
// largest count each kind reached.
#include <array>
#include <vector>

namespace study {

class PopulationSampler {
 public:
  using Counts = std::array<int, 3>;
  static constexpr double kInterval = 0.1;

  void Begin() {
    samples_.clear();
    largest_ = {};
    next_ = 0;
  }
  // The counts seen at `roundTime` seconds: every sample time passed since the last call takes
  // them (a long frame fills its gap with what it ends on).
  void Observe(double roundTime, Counts counts);
  // The round's last counts, kept as a final sample when they differ from the last one.
  void Finish(Counts counts);

  const std::vector<Counts>& samples() const { return samples_; }
  const Counts& largest() const { return largest_; }

 private:
  std::vector<Counts> samples_;
  Counts largest_{};
  long next_ = 0;
};

}  // namespace study
