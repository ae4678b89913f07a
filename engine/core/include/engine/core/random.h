#pragma once
// The game's one seedable random generator. Ranges include both ends.
#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 1) : gen_(static_cast<std::uint32_t>(seed)) {}
  void Seed(std::uint64_t seed) { gen_.seed(static_cast<std::uint32_t>(seed)); }
  // Uniform in [0, 1], both ends included.
  float Value() { return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0); }
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform integer in [min, max).
  int RangeInt(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(gen_() % static_cast<std::uint32_t>(max - min));
  }
  // 32 uniform bits.
  std::uint32_t Bits() { return static_cast<std::uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

// Static access to the running engine's generator.
struct Random {
  // The generator the accessors below draw from: the running engine's.
  static void Use(RandomGenerator* generator);
  static float value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static std::uint32_t Bits();
};

}  // namespace engine
