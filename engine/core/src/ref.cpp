#include "engine/core/ref.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine::detail {
namespace {

constexpr std::uint32_t kSlots = sizeof(LifeLine::slots) / sizeof(Life);

// Lines are handed out from chunks that are never returned: a slot may outlive everything else
// (a reference in a static). The free line with the lowest place goes first, so that a scene
// loaded after another gets its lines in the order it makes its things, as the first one did,
// whatever order the old lines were let go in. Builds with the address sanitizer take every
// line from the heap and give it back, so that it sees each one's life.
struct LifePool {
  static constexpr std::size_t kChunk = kChunkBytes / sizeof(LifeLine);  // lines
  std::vector<LifeLine*> chunks;
  std::vector<std::uint64_t> free;     // a bit for each line: free
  std::vector<std::uint64_t> anyFree;  // a bit for each word of `free`: not all taken
  LifeLine* shared = nullptr;          // the line things without a line of their own go to
  std::unordered_set<LifeLine*> live;  // sanitizer builds only
};

LifePool& Pool() {
  static LifePool* pool = new LifePool;  // never destroyed: references may outlive statics
  return *pool;
}

void MarkFree(LifePool& p, std::size_t index) {
  p.free[index / 64] |= std::uint64_t{1} << (index % 64);
  p.anyFree[index / 4096] |= std::uint64_t{1} << (index / 64 % 64);
}

std::size_t TakeLowestFree(LifePool& p) {
  for (std::size_t s = 0;; ++s) {
    if (s == p.anyFree.size() || (s * 64 >= p.free.size())) {
      // every line taken: a new chunk
      const std::size_t first = p.chunks.size() * LifePool::kChunk;
      auto* chunk = static_cast<LifeLine*>(ChunkAllocate());
      for (std::size_t i = 0; i < LifePool::kChunk; ++i) new (&chunk[i]) LifeLine{};
      p.chunks.push_back(chunk);
      p.free.resize(p.free.size() + LifePool::kChunk / 64);
      p.anyFree.resize((p.free.size() + 63) / 64);
      for (std::size_t i = first; i < first + LifePool::kChunk; ++i) MarkFree(p, i);
      s = first / 4096 - 1;
      continue;
    }
    if (!p.anyFree[s]) continue;
    const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(p.anyFree[s]));
    const std::size_t index = w * 64 + static_cast<std::size_t>(__builtin_ctzll(p.free[w]));
    p.free[w] &= p.free[w] - 1;
    if (!p.free[w]) p.anyFree[s] &= ~(std::uint64_t{1} << (w % 64));
    return index;
  }
}

LifeLine* NewLine() {
  LifePool& p = Pool();
  LifeLine* line;
  if (kPoolsBypassed) {
    line = new LifeLine;
    p.live.insert(line);
    line->index = 0;
  } else {
    const std::size_t index = TakeLowestFree(p);
    line = &p.chunks[index / LifePool::kChunk][index % LifePool::kChunk];
    line->index = static_cast<std::uint32_t>(index);
  }
  line->refs = 0;
  line->used = 0;
  return line;
}

Life* Take(LifeLine* line, Trackable* target) {
  Life* life = &line->slots[line->used++];
  life->target = target;
  ++line->refs;
  return life;
}

}  // namespace

Life* NewLife(Trackable* target) {
  LifePool& p = Pool();
  if (!p.shared || p.shared->used == kSlots) p.shared = NewLine();
  return Take(p.shared, target);
}

Life* NewLifeLine(Trackable* target) { return Take(NewLine(), target); }

Life* NewLifeBeside(Trackable* target, Life* beside) {
  LifeLine* line = LineOf(beside);
  return line->used < kSlots ? Take(line, target) : NewLife(target);
}

void FreeLine(LifeLine* line) {
  LifePool& p = Pool();
  if (p.shared == line) p.shared = nullptr;
  if (kPoolsBypassed) {
    p.live.erase(line);
    delete line;
    return;
  }
  MarkFree(p, line->index);
}

std::size_t LifeCountsHeld() {
  LifePool& p = Pool();
  std::size_t held = 0;
  if (kPoolsBypassed) {
    for (const LifeLine* line : p.live) held += line->refs;
    return held;
  }
  for (const auto& chunk : p.chunks)  // free lines have a count of zero
    for (std::size_t i = 0; i < LifePool::kChunk; ++i) held += chunk[i].refs;
  return held;
}

}  // namespace engine::detail
