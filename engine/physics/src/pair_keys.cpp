/*
 * Short key lists are sorted by comparison; longer ones are packed, scattered back and forth
 * between the two buffers digit by digit, then unpacked, and both routes end in the same removal
 * of repeats.
 */
#include "pair_keys.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine::physics_detail {

void SortUniqueKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                    unsigned bits) {
  if (keys.size() < 512) {
    std::sort(keys.begin(), keys.end());
  } else {
    const auto pack = [bits](std::uint64_t key) {
      // The lower place stays on top, so packed keys order as whole ones do: with bits = 10,
      // places 3 and 5 give 3 * 1024 + 5 = 3077.
      return (std::uint64_t{KeyLow(key)} << bits) | KeyHigh(key);
    };
    for (std::uint64_t& key : keys) key = pack(key);
    constexpr unsigned kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    scratch.resize(keys.size());
    std::vector<std::uint32_t> count(kBuckets);
    for (unsigned shift = 0; shift < 2 * bits; shift += kDigit) {
      std::fill(count.begin(), count.end(), 0u);
      for (std::uint64_t key : keys) ++count[(key >> shift) & (kBuckets - 1)];
      std::uint32_t sum = 0;
      // Turns counts into each bucket's first index: 2, 0, 3 become 0, 2, 2.
      for (std::uint32_t& c : count) sum += std::exchange(c, sum);
      // Walking forward keeps keys with equal digits in the order earlier passes gave them, which
      // the final order relies on.
      for (std::uint64_t key : keys) scratch[count[(key >> shift) & (kBuckets - 1)]++] = key;
      // The latest pass's result is thus in keys, whether the number of passes is odd or even.
      keys.swap(scratch);
    }
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    for (std::uint64_t& key : keys)
      key =
          PairKey(static_cast<std::uint32_t>(key >> bits), static_cast<std::uint32_t>(key & mask));
  }
  // Equal keys are neighbours only once sorted.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace engine::physics_detail
