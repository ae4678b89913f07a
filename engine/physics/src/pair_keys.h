#pragma once
// Private to engine/physics: a pair of bodies as one 64-bit key, its lower place in the high
// half, so that keys sort by (lower, higher); and the sort of a step's keys.
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

inline std::uint64_t PairKey(std::uint32_t low, std::uint32_t high) {
  return (std::uint64_t{low} << 32) | high;
}
inline std::uint32_t KeyLow(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
inline std::uint32_t KeyHigh(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Sorts pair keys and drops repeats. The places of a key's two bodies are below 2^bits, so a
// key packs into 2 * bits bits, sorted by a few passes of counting (least significant digit
// first).
void SortUniqueKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                    unsigned bits);

}  // namespace engine::physics_detail
