// The benchmark program's own global operator new and delete: plain malloc and free with a count.
#include "bench/alloc_count.h"

#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Constant-initialised like the two below, so allocations made by other files' static constructors
// are counted from the first.
Allocations counted;
bool sizesOn = false;
std::uint64_t sizes[kSizeSlots] = {};

// Counts the request before trying it, so a failed one counts too, and returns null on failure for
// the caller to handle.
void* Take(std::size_t size, std::size_t align) {
  ++counted.calls;
  counted.bytes += size;
  // Size 20 goes in slot 2 (16 to 23 bytes); 4096 and above share slot 512, the last.
  if (sizesOn) ++sizes[size / 8 < kSizeSlots ? size / 8 : kSizeSlots - 1];
  // malloc(0) may return null, which TakeOrThrow would take for exhausted memory.
  if (size == 0) size = 1;
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128, though 100 were
  // counted.
  void* block = align <= alignof(std::max_align_t)
                    ? std::malloc(size)
                    : std::aligned_alloc(align, (size + align - 1) / align * align);
  return block;
}

void* TakeOrThrow(std::size_t size, std::size_t align) {
  void* block = Take(size, align);
  if (!block) throw std::bad_alloc();
  return block;
}

void Give(void* block) {
  // Deleting null is legal and leaves the count of frees alone.
  if (!block) return;
  ++counted.frees;
  std::free(block);
}

}  // namespace

Allocations CountedSoFar() { return counted; }
// Switching off keeps the counts, and switching on again adds to them.
void CountSizes(bool on) { sizesOn = on; }
// The live array of kSizeSlots entries, not a copy.
const std::uint64_t* SizeCounts() { return sizes; }

}  // namespace bench

constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) { return bench::TakeOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return bench::TakeOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) {
  return bench::TakeOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return bench::TakeOrThrow(size, static_cast<std::size_t>(a));
}
// The nothrow forms use Take, since an exception leaving a noexcept function ends the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return bench::Take(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return bench::Take(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return bench::Take(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return bench::Take(size, static_cast<std::size_t>(a));
}
// Every delete form ends in Give: free takes blocks from malloc and aligned_alloc alike, needing
// neither size nor alignment.
void operator delete(void* p) noexcept { bench::Give(p); }
void operator delete[](void* p) noexcept { bench::Give(p); }
void operator delete(void* p, std::size_t) noexcept { bench::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { bench::Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bench::Give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { bench::Give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { bench::Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench::Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench::Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { bench::Give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  bench::Give(p);
}
