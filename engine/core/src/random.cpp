/*
 * Forwards each draw to the generator last given to Use, held by bare pointer, so it must outlive
 * the draws; with none set, the assert stops debug builds.
 */
#include "engine/core/random.h"

#include <cassert>

namespace engine {

namespace {
RandomGenerator* gRandom = nullptr;
RandomGenerator& Current() {
  assert(gRandom && "no engine is running");
  return *gRandom;
}
}  // namespace

void Random::Use(RandomGenerator* generator) { gRandom = generator; }
float Random::value() { return Current().Value(); }
float Random::Range(float min, float max) { return Current().Range(min, max); }
int Random::Range(int min, int max) { return Current().RangeInt(min, max); }
std::uint32_t Random::Bits() { return Current().Bits(); }

}  // namespace engine
