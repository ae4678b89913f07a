// The search rule of one element: chase the nearest of the kind it beats when that is strictly
// nearer than the nearest of the kind that beats it, else flee; stop when both kinds are empty.
#include "game/simulation/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "game/Holder.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "tests/support/engine_fixture.h"

namespace {

class ElementSearchTest : public EngineFixture {
 protected:
  std::shared_ptr<ElementType> rock = Kind("Rock"), paper = Kind("Paper"),
                               scissors = Kind("Scissors");

  static std::shared_ptr<ElementType> Kind(const char* name) {
    auto k = std::make_shared<ElementType>();
    k->name = k->typeTag = name;
    return k;
  }

  void SetUp() override {
    rock->targetType = scissors.get();
    rock->enemyType = paper.get();
    paper->targetType = rock.get();
    paper->enemyType = scissors.get();
    scissors->targetType = paper.get();
    scissors->enemyType = rock.get();
    Load([](engine::Scene& s) {
      engine::Object& camObj = s.CreateObject("Camera");
      camObj.transform().SetPosition({0, 0, -10});
      auto& camera = camObj.AddComponent<engine::Camera>();
      camera.orthographicSize = 10;
      auto& cam = camObj.AddComponent<Cam>();
      cam.cam = camera;
      cam.camTr = camObj.transform();
      engine::Object& managers = s.CreateObject("Managers");
      managers.AddComponent<ManGame>().speed = 1;
      managers.AddComponent<ManElement>().generationOffcet = 0.9f;
    });
  }

  Element& Spawn(ElementType& kind, engine::Vec3 at) {
    engine::Object& o = scene().CreateObject(kind.name);
    o.transform().SetPosition(at);
    o.AddComponent<Holder>();
    auto& e = o.AddComponent<Element>();
    e.type = &kind;
    kind.AddElement(e);  // what creation does once the template has named the kind
    o.transform().SetLocalScale({1, 1, 1});
    return e;
  }

  // Lets the element run one search.
  void Search(Element& e) {
    e.searchDelay = 0.1f;
    e.StartUpdateCoroutine();
    Step(8);
  }
};

TEST_F(ElementSearchTest, ChaseFleeOrStop) {
  struct Case {
    const char* name;
    float target;  // x of the nearest element of the kind it beats; 0 = that kind is empty
    float enemy;   // x of the nearest element of the kind that beats it; 0 = empty
    enum { Chase, Flee, Stop } expect;
    float directionX;
  };
  const Case cases[] = {
      {"target strictly nearer: chase", 1, -3, Case::Chase, 1},
      {"enemy nearer: flee", 3, -1, Case::Flee, 1},
      {"equal distances: flee", 2, -2, Case::Flee, 1},
      {"no target, an enemy: flee", 0, -2, Case::Flee, 1},
      {"no enemy, a target: chase", -2, 0, Case::Chase, -1},
      {"both kinds empty: stop", 0, 0, Case::Stop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto* k : {rock.get(), paper.get(), scissors.get()}) k->DestroyElements();
    Step(1);
    Element& self = Spawn(*rock, {0, 0, 0});
    Element* target = c.target != 0 ? &Spawn(*scissors, {c.target, 0, 0}) : nullptr;
    Element* enemy = c.enemy != 0 ? &Spawn(*paper, {c.enemy, 0, 0}) : nullptr;
    Search(self);
    switch (c.expect) {
      case Case::Chase: EXPECT_EQ(self.moveElement.get(), target); break;
      case Case::Flee: EXPECT_EQ(self.moveElement.get(), enemy); break;
      case Case::Stop: EXPECT_FALSE(self.moveElement); break;
    }
    EXPECT_NEAR(self.directionNormalized.x, c.directionX, 1e-5f);
    EXPECT_NEAR(self.directionNormalized.y, 0, 1e-5f);
  }
}

TEST_F(ElementSearchTest, AFleeInTheEdgeZoneTurnsBothHeadingComponents) {
  // Near the right edge (view x above 0.99) and fleeing to the right: the heading is turned back.
  engine::Vec3 nearEdge = Cam::i->cam->ViewportToWorldPoint({0.995f, 0.5f, 0});
  nearEdge.z = 0;
  Element& self = Spawn(*rock, nearEdge);
  Spawn(*paper, nearEdge - engine::Vec3{1, 0.5f, 0});  // flee towards +x, +y
  Search(self);
  EXPECT_LT(self.directionNormalized.x, 0);
  EXPECT_LT(self.directionNormalized.y, 0);
  EXPECT_NEAR(self.directionNormalized.Length(), 1, 1e-4f);
}

TEST_F(ElementSearchTest, AHeadingTowardsAnElementOnTheSameSpotIsStandingStill) {
  Element& self = Spawn(*rock, {1, 1, 0});
  Spawn(*scissors, {1, 1, 0});
  Search(self);
  EXPECT_EQ(self.directionNormalized, (engine::Vec3{0, 0, 0}));
  engine::Vec3 before = self.transform().position();
  Step(30);
  EXPECT_EQ(self.transform().position(), before);
}

TEST_F(ElementSearchTest, AChaseEndsWhenTheChasedElementIsGone) {
  Element& self = Spawn(*rock, {0, 0, 0});
  Element& target = Spawn(*scissors, {5, 0, 0});
  Search(self);
  self.searchDelay = 1000;  // after the search under way, none for the rest of the test
  Step(8);
  ASSERT_EQ(self.moveElement.get(), &target);
  engine::Vec3 before = self.transform().position();
  Step(2);
  EXPECT_GT(self.transform().position().x, before.x);  // chasing

  target.object().Destroy();
  Step(1);
  before = self.transform().position();
  Step(10);
  EXPECT_FALSE(self.moveElement);
  EXPECT_EQ(self.transform().position(), before);
}

// Three elements of three kinds made on one spot, rock first: the touches of their one step
// convert them in the order the physics reports the pairs, and one kind takes all three. Which
// kind is the seed's doing: made one kind after another, a crowd must not favour the first.
TEST_F(ElementSearchTest, ThreeKindsMadeOnOneSpotEndAsTheKindTheSeedPicksNotTheFirstMade) {
  std::vector<int> ends(3);
  constexpr int kSeeds = 60;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    for (auto* k : {rock.get(), paper.get(), scissors.get()}) k->DestroyElements();
    Step(1);
    engine.random().Seed(static_cast<std::uint64_t>(seed));
    for (ElementType* kind : {rock.get(), paper.get(), scissors.get()}) {
      Element& e = Spawn(*kind, {2, 2, 0});
      e.object().AddComponent<engine::Rigidbody2D>();
      e.object().AddComponent<engine::CircleCollider2D>().radius = 0.5f;
    }
    Step(3);
    for (int k = 0; k < 3; ++k) {
      const ElementType* kind = (k == 0 ? rock : k == 1 ? paper : scissors).get();
      if (kind->list.size() == 3) ++ends[k];
    }
  }
  SCOPED_TRACE(testing::Message() << "rock " << ends[0] << ", paper " << ends[1] << ", scissors "
                                  << ends[2]);
  EXPECT_EQ(ends[0] + ends[1] + ends[2], kSeeds);  // one kind took all three every time
  for (int n : ends) EXPECT_GE(n, kSeeds / 6);     // each about a third, none left out
}

}  // namespace
