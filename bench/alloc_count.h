#pragma once
// Counts the calls of the global operator new of the benchmark program (the game's C++ code; C
// libraries such as SDL and Box2D call malloc, which is not counted), and the bytes they asked
// for, so that a benchmark can say how many allocations its crowd made and how many a frame
// makes. Blocks of the engine's pools are carved from its own chunks and are not counted.
#include <cstddef>
#include <cstdint>

namespace bench {

struct Allocations {
  std::uint64_t calls = 0;  // operator new calls
  std::uint64_t bytes = 0;  // bytes those calls asked for
  std::uint64_t frees = 0;  // operator delete calls on a block
};

Allocations CountedSoFar();

// Histogram of the sizes asked for while on (for finding where an element's memory goes):
// calls per size, in 8-byte steps up to 4 KB, larger ones in the last slot.
inline constexpr std::size_t kSizeSlots = 513;
void CountSizes(bool on);
const std::uint64_t* SizeCounts();

}  // namespace bench
