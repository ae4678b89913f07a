#pragma once
// Private to engine/physics: a step's overlap pass and the order of its reports. Every trigger
// area is placed where its body is, the grid finds the pairs of bodies whose areas overlap, and
// the pairs are reported in the order of their bodies' ranks; a body whose group changes during
// the reports has the pairs it skipped taken back into them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "body_slots.h"
#include "overlap_grid.h"
#include "overlap_shapes.h"
#include "pair_keys.h"

namespace engine::physics_detail {

struct PairReports {
  void PlaceShapes(BodySlots& bodies);
  // Every slot's place in the order of the reports: by rank, equal ranks by slot. Worked out
  // again only after bodies were made (a step's reports make none that report in it), so a
  // crowd that only moves and converts pays nothing for it.
  void OrderByRank(const BodySlots& bodies);
  // The key of the pair of two slots: their places in rank order, the lower first.
  std::uint64_t KeyOf(std::uint32_t slotA, std::uint32_t slotB) const {
    const std::uint32_t a = placeOf[slotA], b = placeOf[slotB];
    return a < b ? PairKey(a, b) : PairKey(b, a);
  }

  // Every overlapping pair of bodies not of one group, as keys sorted by the places of their
  // bodies in rank order (lower place, higher place). The areas are walked in the grid's order,
  // near ones one after another, so that the cells a query reads are mostly in the cache
  // already; each looks only at the half of its neighbourhood that comes later (its own cell
  // after it, the cell to the right, the three above), so a pair is found from one side. The
  // keys are sorted afterwards.
  void FindPairs(BodySlots& bodies);
  // A body's group changed during the reports: the pairs with the partners of its old group that
  // the overlap pass skipped and that are still to come join the reports, in key order. Once per
  // body and step: later changes find those pairs queued already, and a partner that was taken
  // back itself has queued its pairs with this body.
  void TakeBackSkippedPairs(BodySlots& bodies, std::uint32_t index);

  // The overlap pass, kept between steps for its capacity. The proxies, placed in slot order,
  // stay in it (the grid files their indices); the widest of their boxes, and the bounds of
  // their centres.
  std::vector<Proxy> proxies;
  float largestExtent = 0;
  static constexpr float kHuge = 3.4e38f;
  Bounds centres;
  Grid grid;
  std::vector<std::uint64_t> touching, scratchKeys;
  // The order of the reports: each slot's place by rank, and the slot at each place. Stale once
  // a body has been made.
  std::vector<std::uint32_t> placeOf, slotAt;
  bool orderStale = true;
  // The reports: the pair being reported, and pairs taken back, as a min-heap of keys.
  std::uint64_t cursor = 0;
  std::vector<std::uint64_t> queued;
  std::vector<std::uint32_t> takenBack;
  bool groupsEnabled = true;
  std::size_t pairCount = 0;
};

}  // namespace engine::physics_detail
