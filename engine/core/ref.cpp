#include "engine/core/ref.h"

#include <memory>
#include <vector>

namespace engine::detail {
namespace {

// Blocks are handed out from chunks that are never returned: a block may outlive everything
// else (a reference in a static), and freed blocks are reused first.
struct LifePool {
  static constexpr std::size_t kChunk = 1024;
  std::vector<std::unique_ptr<Life[]>> chunks;
  Life* free = nullptr;
  std::size_t used = 0;  // of the newest chunk
  std::size_t inUse = 0;
};

LifePool& Pool() {
  static LifePool* pool = new LifePool;  // never destroyed: references may outlive statics
  return *pool;
}

}  // namespace

Life* NewLife(Trackable* target) {
  LifePool& p = Pool();
  Life* life;
  if (p.free) {
    life = p.free;
    p.free = life->nextFree;
  } else {
    if (p.chunks.empty() || p.used == LifePool::kChunk) {
      p.chunks.push_back(std::make_unique<Life[]>(LifePool::kChunk));
      p.used = 0;
    }
    life = &p.chunks.back()[p.used++];
  }
  life->target = target;
  life->refs = 1;
  life->alive = true;
  ++p.inUse;
  return life;
}

void FreeLife(Life* life) {
  LifePool& p = Pool();
  life->alive = false;
  life->nextFree = p.free;
  p.free = life;
  --p.inUse;
}

std::size_t LivesInUse() { return Pool().inUse; }

}  // namespace engine::detail
