// The kinds' nearest-element index never changes what a search finds: against the scan on a
// kind whose list and places change between searches, and over whole games on the real scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/headless.h"
#include "game/Holder.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/engine_fixture.h"

namespace {

class KindIndexTest : public EngineFixture {
 protected:
  ElementType kind;
  std::mt19937 rng{3};

  void SetUp() override {
    Load([](engine::Scene&) {});
  }
  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  Element& Add(engine::Vec3 at) {
    engine::Object& o = scene().CreateObject("E");
    o.transform().SetPosition(at);
    auto& e = o.AddComponent<Element>();
    kind.AddElement(e);
    return e;
  }
  // Both answers for a spread of query points, which must agree to the bit.
  void ExpectSameAnswers(const std::string& when) {
    for (int k = 0; k < 200; ++k) {
      engine::Vec3 q{U(-40, 40), U(-40, 40), 0};
      ElementType::Nearest a = kind.FindNearest(q), b = kind.FindNearestByScan(q);
      ASSERT_EQ(a.position, b.position) << when;
      ASSERT_EQ(std::memcmp(&a.distance, &b.distance, sizeof(float)), 0) << when;
    }
  }
};

TEST_F(KindIndexTest, FollowsEveryChangeOfTheListAndOfThePlaces) {
  std::vector<Element*> added;
  for (int k = 0; k < 300; ++k) added.push_back(&Add({U(-30, 30), U(-30, 30), 0}));
  ExpectSameAnswers("built");
  for (int k = 0; k < 300; k += 3)
    added[std::size_t(k)]->transform().Translate({U(-5, 5), U(-5, 5), 0});
  ExpectSameAnswers("after moves");
  kind.RemoveElement(*added[10]);
  kind.RemoveElement(*added[11]);
  ExpectSameAnswers("after removals");
  Add({0, 0, 0});
  Add({0, 0, 0});  // two on one spot: the first listed is found
  ExpectSameAnswers("after additions");
  // Gone elements still listed (a discarded scene) are never found.
  for (int k = 0; k < 300; k += 2) added[std::size_t(k)]->object().Destroy();
  Step(1);
  ExpectSameAnswers("after destruction");
  kind.DestroyElements();
  Step(1);
  EXPECT_EQ(kind.FindNearest({0, 0, 0}).position, -1);
}

// Everything a game shows depends on the elements' places: sampled often over several rounds,
// they must be the same, bit for bit, whichever way the searches find their elements.
std::vector<std::uint32_t> PlayGame(bool byScan, bool turning, int perKind, int frames) {
  ElementType::searchByScan = byScan;
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  std::vector<std::uint32_t> trace;
  {
    engine::Engine engine{engine::EngineConfig{.seed = 7}};
    engine::HeadlessHost host(engine);
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    ManGame::i->count_default = perKind;
    engine.prefs().SetInt("turningBool", turning ? 1 : 0);  // the stored switch sets the mode
    for (int f = 0; f < frames; f += 20) {
      host.Step(20);
      EXPECT_EQ(ManGame::i->turningMode, turning);
      std::uint32_t h = 2166136261u;
      auto mix = [&h](const void* p, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k)
          h = (h ^ static_cast<const unsigned char*>(p)[k]) * 16777619u;
      };
      scene::GameData& d = scene::SharedGameData(engine);
      for (ElementType* kind : {d.rock.get(), d.paper.get(), d.scissors.get()}) {
        std::uint32_t n = static_cast<std::uint32_t>(kind->list.size());
        mix(&n, sizeof n);
        for (auto& e : kind->list) {
          engine::Vec3 p = e->transform().position();
          mix(&p, sizeof p);
        }
      }
      trace.push_back(h);
      trace.push_back(static_cast<std::uint32_t>(ManGame::i->round));
    }
  }
  ElementType::searchByScan = false;
  engine::Log::SetMinLevel(engine::LogLevel::Info);
  return trace;
}

TEST(ElementIndexGame, WholeGamesPlayTheSameWithTheIndexAsWithTheScan) {
  struct Case {
    const char* name;
    bool turning;
    int perKind;
    int frames;
    bool severalRounds;
  };
  for (Case c : {Case{"sliding", false, 30, 6000, true}, Case{"turning", true, 30, 9000, true},
                 Case{"crowded", false, 150, 1200, false}}) {
    std::vector<std::uint32_t> scan = PlayGame(true, c.turning, c.perKind, c.frames);
    std::vector<std::uint32_t> index = PlayGame(false, c.turning, c.perKind, c.frames);
    EXPECT_EQ(scan, index) << c.name;
    if (c.severalRounds) {
      EXPECT_GT(scan.back(), 1u) << c.name << ": a round end was played through";
    }
  }
}

}  // namespace
