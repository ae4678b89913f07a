#include "engine/core/block_pool.h"

#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace engine::detail {
namespace {

constexpr std::size_t kGrain = 8;
constexpr std::size_t kLargest = 1024;            // larger blocks come from the heap
constexpr std::size_t kRegion = 2 * 1024 * 1024;  // a huge page on x86-64 and most arm64

struct FreeBlock {
  FreeBlock* next;
};

struct BlockPool {
  FreeBlock* free[kLargest / kGrain + 1] = {};
  char* cursor = nullptr;
  std::size_t left = 0;
  std::size_t inUse = 0;
};

// Blocks of 128 KB and more (a crowd's lists of one entry an element, which grow by doubling)
// are mapped of their own and given back to the system when freed. By default the heap raises
// that bound to each such block freed, so a list's outgrown buffers would come from the heap
// and stay resident after it moved on: at 100,000 elements some 9 MB.
#ifdef __GLIBC__
[[maybe_unused]] const bool kLargeBlocksMapped = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
#endif

BlockPool& Pool() {
  static auto* pool = new BlockPool;  // never destroyed: blocks may be freed at exit after it
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// A region aligned to its size, so that the system can back it with one huge page. Only the
// pages touched become resident, huge or not, so an unfilled region costs address space only.
char* NewRegion() {
#ifdef __EMSCRIPTEN__
  // The browser's memory has no pages to map or advise: an aligned, zeroed block of the heap.
  void* block = std::aligned_alloc(kRegion, kRegion);
  if (!block) throw std::bad_alloc();
  return static_cast<char*>(std::memset(block, 0, kRegion));
#else
  void* mapped =
      mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<char*>(mapped);
  const std::uintptr_t misaligned = reinterpret_cast<std::uintptr_t>(base) % kRegion;
  char* region = base + (misaligned ? kRegion - misaligned : 0);
  if (region > base) munmap(base, static_cast<std::size_t>(region - base));
  if (region + kRegion < base + 2 * kRegion)
    munmap(region + kRegion, static_cast<std::size_t>(base + 2 * kRegion - region - kRegion));
#ifdef MADV_HUGEPAGE
  madvise(region, kRegion, MADV_HUGEPAGE);  // advice only: no huge pages is fine too
#endif
  return region;
#endif
}

}  // namespace

void* ChunkAllocate() {
  static char* next = nullptr;
  static std::size_t left = 0;
  if (left == 0) {
    next = NewRegion();
    left = kRegion;
  }
  void* chunk = next;
  next += kChunkBytes;
  left -= kChunkBytes;
  return chunk;
}

void* PoolAllocate(std::size_t size) {
  if (size == 0) size = 1;
  BlockPool& p = Pool();
  ++p.inUse;
  if (kPoolsBypassed || size > kLargest) return ::operator new(size);
  const std::size_t cls = ClassOf(size);
  if (FreeBlock* b = p.free[cls]) {
    p.free[cls] = b->next;
    return b;
  }
  const std::size_t bytes = cls * kGrain;
  // Blocks of a multiple of 16 bytes are 16-aligned (the heap's promise, which coroutine frames
  // rely on); the 8 bytes skipped to get there serve as a block of 8.
  if (bytes % 16 == 0 && p.left >= 8 && reinterpret_cast<std::uintptr_t>(p.cursor) % 16 != 0) {
    auto* gap = reinterpret_cast<FreeBlock*>(p.cursor);
    gap->next = p.free[1];
    p.free[1] = gap;
    p.cursor += 8;
    p.left -= 8;
  }
  if (p.left < bytes) {
    p.cursor = static_cast<char*>(ChunkAllocate());
    p.left = kChunkBytes;
  }
  void* block = p.cursor;
  p.cursor += bytes;
  p.left -= bytes;
  return block;
}

void PoolFree(void* block, std::size_t size) {
  if (!block) return;
  if (size == 0) size = 1;
  BlockPool& p = Pool();
  --p.inUse;
  if (kPoolsBypassed || size > kLargest) {
    ::operator delete(block, size);
    return;
  }
  const std::size_t cls = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[cls];
  p.free[cls] = b;
}

std::size_t PoolBlocksInUse() { return Pool().inUse; }

}  // namespace engine::detail
