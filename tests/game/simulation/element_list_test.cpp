// A kind's list of elements leaves holes on removal and closes them later: through any mix of
// conversions, additions, removals and destroyed elements it must hold exactly what a plain
// vector (append, erase the first entry of that element) holds, in the same order, and the
// nearest search must name the element a scan of that vector finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/nearest_grid.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "tests/support/engine_fixture.h"

namespace {

class ElementListTest : public EngineFixture {
 protected:
  ElementType kinds[2];
  // References, not addresses: they still name an element that has gone.
  std::vector<engine::Ref<Element>> model[2];
  std::vector<Element*> pool;
  std::mt19937 rng{11};

  void SetUp() override {
    Load([](engine::Scene&) {});
    kinds[0].typeTag = "A";
    kinds[1].typeTag = "B";
    // Places on a small lattice: many elements at equal distances from a query, or on one spot.
    for (int k = 0; k < 80; ++k) {
      engine::Object& o = scene().CreateObject("E" + std::to_string(k));
      o.transform().SetPosition({float(Pick(6)), float(Pick(6)), 0});
      pool.push_back(&o.AddComponent<Element>());
    }
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void Add(int kind, Element& e) {
    kinds[kind].AddElement(e);
    model[kind].emplace_back(e);
  }
  void Remove(int kind, Element& e) {
    kinds[kind].RemoveElement(e);
    auto& m = model[kind];
    if (auto it = std::find(m.begin(), m.end(), engine::Ref<Element>(e)); it != m.end())
      m.erase(it);
  }

  void ExpectSame(int kind, int step) {
    const ElementList& list = kinds[kind].list;
    const auto& m = model[kind];
    ASSERT_EQ(list.size(), m.size()) << step;
    ASSERT_EQ(list.empty(), m.empty()) << step;
    std::size_t k = 0;
    for (const auto& entry : list) {
      ASSERT_LT(k, m.size()) << step;
      ASSERT_TRUE(entry == m[k]) << step << " entry " << k;
      ++k;
    }
    ASSERT_EQ(k, m.size()) << step;
    if (!m.empty()) {
      ASSERT_TRUE(list.front() == m.front()) << step;
    }
  }

  // The element a scan of the plain vector finds: the first of the nearest live ones.
  Element* ScanModel(int kind, engine::Vec3 q) {
    Element* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& e : model[kind]) {
      if (!e) continue;
      float d = engine::NearestGrid::Distance(q, e->transform().position());
      if (d < bestDistance) best = e.get(), bestDistance = d;
    }
    return best;
  }
  void ExpectSameNearest(int kind, int step) {
    for (int k = 0; k < 8; ++k) {
      engine::Vec3 q{float(Pick(13)) * 0.5f - 0.5f, float(Pick(13)) * 0.5f - 0.5f, 0};
      Element* expected = ScanModel(kind, q);
      for (ElementType::Nearest n :
           {kinds[kind].FindNearest(q), kinds[kind].FindNearestByScan(q)}) {
        if (!expected) {
          ASSERT_EQ(n.position, -1) << step;
          continue;
        }
        ASSERT_GE(n.position, 0) << step;
        ASSERT_TRUE(kinds[kind].list[std::size_t(n.position)] == expected) << step;
        ASSERT_EQ(n.point, expected->transform().position()) << step;  // where it is now
      }
    }
  }

  bool Listed(Element& e) const {
    for (const auto& m : model)
      if (std::find(m.begin(), m.end(), engine::Ref<Element>(e)) != m.end()) return true;
    return false;
  }

  // Mostly conversions (out of one kind, into the other), as in play, additions and removals of
  // elements that may not be listed; with `twice`, elements are also added twice or to both kinds.
  void RandomSteps(int steps, const std::vector<Element*>& usable, bool twice, int& compactions) {
    std::size_t places[2] = {0, 0};
    for (int step = 0; step < steps; ++step) {
      int kind = Pick(2);
      Element& e = *usable[std::size_t(Pick(int(usable.size())))];
      int roll = Pick(100);
      if (roll < 45) {
        auto& m = model[kind];
        if (m.empty()) continue;
        Element* listed = m[std::size_t(Pick(int(m.size())))].get();
        if (!listed) continue;  // gone
        Remove(kind, *listed);
        Add(1 - kind, *listed);
      } else if (roll < 70) {
        if (twice || !Listed(e)) Add(kind, e);
      } else {
        Remove(kind, e);
      }
      for (int k : {0, 1}) {
        ExpectSame(k, step);
        if (kinds[k].list.places() < places[k] && !kinds[k].list.empty()) ++compactions;
        places[k] = kinds[k].list.places();
      }
      if (step % 25 == 0) ExpectSameNearest(kind, step);
      if (HasFatalFailure()) return;
    }
  }
};

TEST_F(ElementListTest, HoldsWhatAPlainVectorHoldsThroughEveryChange) {
  int compactions = 0;
  for (int k = 0; k < 60; ++k) Add(k % 2, *pool[std::size_t(k)]);
  RandomSteps(2000, pool, false, compactions);
  RandomSteps(1500, pool, true, compactions);
  if (HasFatalFailure()) return;
  // Emptied, a list is plain again.
  for (int kind : {0, 1})
    while (!model[kind].empty()) {
      Remove(kind, *model[kind][std::size_t(Pick(int(model[kind].size())))].get());
      ExpectSame(kind, -1);
    }
  for (int k = 0; k < 60; ++k) Add(k % 2, *pool[std::size_t(k)]);

  // Elements destroyed while listed stay listed (and are never found).
  std::vector<Element*> alive;
  for (std::size_t k = 0; k < pool.size(); ++k) {
    if (k % 5 == 0)
      pool[k]->object().Destroy();
    else
      alive.push_back(pool[k]);
  }
  Step(1);
  RandomSteps(1500, alive, false, compactions);
  EXPECT_GT(compactions, 0);  // the holes were closed along the way
}

}  // namespace
