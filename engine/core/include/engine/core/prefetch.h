#pragma once
// Asking for memory ahead of its use: the walks over a crowd read things spread far apart.
#include <cstddef>

namespace engine {

// Starts bringing the cache line that holds `p` in (a hint: nothing is read).
inline void Prefetch(const void* p) { __builtin_prefetch(p); }
// The same, for a line about to be written.
inline void PrefetchForWrite(const void* p) { __builtin_prefetch(p, 1); }

// Starts bringing every cache line of `*p` in (a hint: nothing is read, null is fine).
template <typename T>
void PrefetchAll(const T* p) {
  if (p == nullptr) return;
  const auto* at = reinterpret_cast<const char*>(p);
  for (std::size_t b = 0; b < sizeof(T); b += 64) __builtin_prefetch(at + b);
  __builtin_prefetch(at + sizeof(T) - 1);  // the last line, when `*p` does not start one
}

}  // namespace engine
