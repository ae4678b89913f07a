#pragma once
// Every round gets a seed of its own, worked out from the run's seed and the round's number, so a
// round can be played again alone, and a batch split anywhere plays the same rounds.
#include <cstdint>

namespace study {

// A splitmix64 mix of the two numbers, folded to the 32 bits the game's generator takes (so two
// seeds that show differently never play the same); never 0.
constexpr std::uint32_t DeriveRoundSeed(std::uint64_t runSeed, std::uint64_t roundNumber) {
  std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (roundNumber + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  auto folded = static_cast<std::uint32_t>(z ^ (z >> 32));
  return folded == 0 ? 1 : folded;
}

}  // namespace study
