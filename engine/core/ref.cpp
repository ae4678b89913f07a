#include "engine/core/ref.h"

#include <memory>
#include <unordered_set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RPS_LIFE_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RPS_LIFE_BYPASS 1
#endif
#endif
#ifndef RPS_LIFE_BYPASS
#define RPS_LIFE_BYPASS 0
#endif

namespace engine::detail {
namespace {

constexpr std::uint32_t kSlots = sizeof(LifeLine::slots) / sizeof(Life);

// Lines are handed out from chunks that are never returned: a slot may outlive everything else
// (a reference in a static), and freed lines are reused first. Builds with the address
// sanitizer take every line from the heap and give it back, so that it sees each one's life.
struct LifePool {
  static constexpr std::size_t kChunk = 1024;
  std::vector<std::unique_ptr<LifeLine[]>> chunks;
  LifeLine* free = nullptr;
  std::size_t used = 0;                // lines of the newest chunk
  LifeLine* shared = nullptr;          // the line things without a line of their own go to
  std::unordered_set<LifeLine*> live;  // sanitizer builds only
};

LifePool& Pool() {
  static LifePool* pool = new LifePool;  // never destroyed: references may outlive statics
  return *pool;
}

LifeLine* NewLine() {
  LifePool& p = Pool();
  LifeLine* line;
  if (RPS_LIFE_BYPASS) {
    line = new LifeLine;
    p.live.insert(line);
  } else if (p.free) {
    line = p.free;
    p.free = line->nextFree;
  } else {
    if (p.chunks.empty() || p.used == LifePool::kChunk) {
      p.chunks.push_back(std::make_unique<LifeLine[]>(LifePool::kChunk));
      p.used = 0;
    }
    line = &p.chunks.back()[p.used++];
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
  if (RPS_LIFE_BYPASS) {
    p.live.erase(line);
    delete line;
    return;
  }
  line->nextFree = p.free;
  p.free = line;
}

std::size_t LifeCountsHeld() {
  LifePool& p = Pool();
  std::size_t held = 0;
  if (RPS_LIFE_BYPASS) {
    for (const LifeLine* line : p.live) held += line->refs;
    return held;
  }
  for (std::size_t c = 0; c < p.chunks.size(); ++c) {  // free lines have a count of zero
    std::size_t n = c + 1 == p.chunks.size() ? p.used : LifePool::kChunk;
    for (std::size_t i = 0; i < n; ++i) held += p.chunks[c][i].refs;
  }
  return held;
}

}  // namespace engine::detail
