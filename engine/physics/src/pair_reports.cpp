#include "pair_reports.h"

#include <algorithm>
#include <functional>

namespace engine::physics_detail {

void PairReports::PlaceShapes(BodySlots& bodies) {
  proxies.clear();
  largestExtent = 0;
  centres = {{kHuge, kHuge}, {-kHuge, -kHuge}};
  for (std::uint32_t i = 0; i < bodies.slots.size(); ++i) {
    BodySlots::Slot& slot = bodies.slots[i];
    slot.firstProxy = slot.endProxy = static_cast<std::uint32_t>(proxies.size());
    if (!slot.alive) continue;
    if (slot.firstShape == kNone) continue;
    const std::uint32_t group = groupsEnabled ? slot.group : 0;
    const Vec2 at = slot.position;
    const Vec2 turn = slot.Turn();
    for (std::uint32_t s = slot.firstShape; s != kNone; s = bodies.shapes[s].next) {
      Proxy& p = proxies.emplace_back(Place(bodies.shapes[s], at, turn));
      p.body = i;
      p.group = group;
      p.dynamic = slot.dynamic;
      const Bounds b = BoundsOf(p);
      largestExtent = std::max({largestExtent, b.upper.x - b.lower.x, b.upper.y - b.lower.y});
      centres.lower = {std::min(centres.lower.x, p.center.x),
                       std::min(centres.lower.y, p.center.y)};
      centres.upper = {std::max(centres.upper.x, p.center.x),
                       std::max(centres.upper.y, p.center.y)};
    }
    slot.endProxy = static_cast<std::uint32_t>(proxies.size());
  }
}

void PairReports::OrderByRank(const BodySlots& bodies) {
  if (!orderStale) return;
  orderStale = false;
  // A list of its own, given back at once: one key a body (a crowd made together) would
  // otherwise stay with the pass's scratch, which only ever needs room for the pairs.
  std::vector<std::uint64_t> keys;
  keys.reserve(bodies.slots.size());
  for (std::uint32_t i = 0; i < bodies.slots.size(); ++i)
    keys.push_back((std::uint64_t{bodies.slots[i].rank} << 32) | i);
  std::sort(keys.begin(), keys.end());
  placeOf.resize(bodies.slots.size());
  slotAt.resize(bodies.slots.size());
  for (std::uint32_t k = 0; k < bodies.slots.size(); ++k) {
    slotAt[k] = KeyHigh(keys[k]);
    placeOf[slotAt[k]] = k;
  }
}

void PairReports::FindPairs(BodySlots& bodies) {
  OrderByRank(bodies);
  PlaceShapes(bodies);
  touching.clear();
  if (proxies.empty()) return;
  grid.Build(proxies, largestExtent, centres);
  grid.ForEachPair([&](std::uint32_t i, std::uint32_t k) {
    const Proxy& a = proxies[grid.proxyAt(i)];
    const Proxy& b = proxies[grid.proxyAt(k)];
    if (!a.dynamic && !b.dynamic) return;
    // Tested with the area of the lower place first, as the pair is keyed.
    const bool aFirst = placeOf[a.body] < placeOf[b.body];
    if (aFirst ? Overlap(a, b) : Overlap(b, a)) touching.push_back(KeyOf(a.body, b.body));
  });
  // A pair with several touching areas, or found twice in a grid that wraps, is one pair.
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < bodies.slots.size()) ++bits;
  SortUniqueKeys(touching, scratchKeys, bits);
}

void PairReports::TakeBackSkippedPairs(BodySlots& bodies, std::uint32_t index) {
  const BodySlots::Slot& slot = bodies.slots[index];
  // A body with no areas in this step's pass (one made during the reports) skipped nothing.
  if (slot.firstProxy == slot.endProxy) return;
  const std::uint32_t stepGroup = proxies[slot.firstProxy].group;
  if (stepGroup == 0 || proxies[slot.firstProxy].released) return;
  for (std::uint32_t k = slot.firstProxy; k < slot.endProxy; ++k) proxies[k].released = true;
  const GroupFilter sameGroup = GroupFilter::SameGroup(index, stepGroup);
  takenBack.clear();
  for (std::uint32_t k = slot.firstProxy; k < slot.endProxy; ++k) {
    const Proxy& a = proxies[k];
    grid.ForEachNear(a, sameGroup, [&](std::uint32_t j) {
      const Proxy& b = proxies[grid.proxyAt(j)];
      if (!a.dynamic && !b.dynamic) return;
      // The partner's area tells what its slot would: no read of the slot, not at hand. Tested
      // with the area of the lower place first, as the overlap pass tests a pair.
      if (!b.released && (placeOf[a.body] < placeOf[b.body] ? Overlap(a, b) : Overlap(b, a)))
        takenBack.push_back(b.body);
    });
  }
  std::sort(takenBack.begin(), takenBack.end());
  takenBack.erase(std::unique(takenBack.begin(), takenBack.end()), takenBack.end());
  for (std::uint32_t other : takenBack) {
    const std::uint64_t key = KeyOf(index, other);
    if (key <= cursor) continue;  // passed already, while the groups were still one
    queued.push_back(key);
    std::push_heap(queued.begin(), queued.end(), std::greater<>());
  }
}

}  // namespace engine::physics_detail
