#pragma once
// Blocks for the many small things of a scene (objects, their components, task frames): sizes
// rounded up to 8 bytes (a block of a multiple of 16 bytes is also aligned to 16), no header per
// block, freed blocks of a size reused first. A crowd of thousands of elements makes tens of
// thousands of these; the heap would add a header and round each to 16.
// Chunks are kept for the life of the program. Main thread only. Builds with the address
// sanitizer take every block from the heap, so that it still sees each one's life.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define RPS_POOLS_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RPS_POOLS_BYPASSED 1
#endif
#endif
#ifndef RPS_POOLS_BYPASSED
#define RPS_POOLS_BYPASSED 0
#endif

namespace engine::detail {

// Builds with the address sanitizer take what the pools would hand out (these blocks, life
// lines) from the heap, so that it sees each one's life.
inline constexpr bool kPoolsBypassed = RPS_POOLS_BYPASSED;

// 64 KB of memory, aligned to 64 KB, that is never given back. The pools carve their blocks and
// lines out of these. Chunks are cut from 2 MB regions that the system is asked to back with
// huge pages where it can: a crowd's objects then need a few dozen address translations, not
// thousands.
inline constexpr std::size_t kChunkBytes = 64 * 1024;
void* ChunkAllocate();

void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size);
// Blocks handed out and not yet freed (for tests).
std::size_t PoolBlocksInUse();

// For containers and shared pointers whose blocks should come from the pool (alignment <= 8).
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= 8);
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { PoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

}  // namespace engine::detail
