#include "engine/physics/physics_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Toucher : public Component {
 public:
  int touches = 0;
  std::string lastTag;
  void OnTriggerStay(Component& other) override {
    ++touches;
    lastTag = other.object().tag();
  }
};

class PhysicsComponentsTest : public EngineFixture {
 protected:
  Toucher* a = nullptr;
  Toucher* b = nullptr;
  void SetUp() override {
    Load([&](Scene& s) {
      auto make = [&](const char* name, Vec3 at) -> Toucher& {
        Object& o = s.CreateObject(name);
        o.SetTag(name);
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>().radius = 0.5f;
        return o.AddComponent<Toucher>();
      };
      a = &make("A", {0, 0, 0});
      b = &make("B", {0.6f, 0, 0});
    });
  }
};

TEST_F(PhysicsComponentsTest, OverlapsAreReportedOncePerStepToBothSides) {
  Step(60);  // one second: 50 fixed steps; the first step's overlaps come after it
  EXPECT_GE(a->touches, 49);
  EXPECT_LE(a->touches, 50);
  EXPECT_EQ(a->touches, b->touches);
  EXPECT_EQ(a->lastTag, "B");
  EXPECT_EQ(b->lastTag, "A");
}

// A touch goes to every enabled component that handles touches, in the object's order, and to
// no other; also to those past the first 32, and to none added while the touches are handed out.
class OrderedToucher : public Component {
 public:
  OrderedToucher(std::vector<int>& log, int id) : log_(log), id_(id) {}
  void OnTriggerStay(Component&) override {
    log_.push_back(id_);
    if (id_ == 0 && !grown_) {  // grows the object while its touches are handed out
      grown_ = true;
      object().AddComponent<OrderedToucher>(log_, 99);
    }
  }

 private:
  std::vector<int>& log_;
  int id_;
  bool grown_ = false;
};

class PhysicsComponentsOrder : public EngineFixture {};

TEST_F(PhysicsComponentsOrder, ATouchReachesEachHandlerOfTheObjectInItsOrder) {
  std::vector<int> log;
  Load([&](Scene& s) {
    Object& many = s.CreateObject("many");
    many.SetTag("A");
    many.AddComponent<Rigidbody2D>();
    many.AddComponent<CircleCollider2D>().radius = 0.5f;
    // Components 2..41: handlers at these places, plain components between them.
    const std::vector<int> handlers = {2, 3, 17, 31, 32, 33, 40, 41};
    for (int k = 2; k < 42; ++k) {
      if (std::find(handlers.begin(), handlers.end(), k) == handlers.end()) {
        many.AddComponent<Component>();
        continue;
      }
      auto& t = many.AddComponent<OrderedToucher>(log, k == 2 ? 0 : k);
      if (k == 17 || k == 40) t.SetEnabled(false);
    }
    Object& other = s.CreateObject("other");
    other.SetTag("B");
    other.transform().SetPosition({0.6f, 0, 0});
    other.AddComponent<Rigidbody2D>();
    other.AddComponent<CircleCollider2D>().radius = 0.5f;
  });
  while (log.empty()) Step(1);
  EXPECT_EQ(log, (std::vector<int>{0, 3, 31, 32, 33, 41}));
  log.clear();
  Step(3);  // the next steps reach the added one too, last
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(std::vector<int>(log.begin(), log.begin() + 7),
            (std::vector<int>{0, 3, 31, 32, 33, 41, 99}));
}

// A body of several colliders: a touch through two of them is one touch a step and names the
// object's first collider; the object goes with its body and all of them.
TEST_F(PhysicsComponentsOrder, ABodyOfSeveralCollidersTouchesOnceAStepAndGoesWithThemAll) {
  struct Seen : Component {
    const Component* other = nullptr;
    int touches = 0;
    void OnTriggerStay(Component& o) override {
      other = &o;
      ++touches;
    }
  };
  Object* many = nullptr;
  const Component* first = nullptr;
  Seen* seen = nullptr;
  Load([&](Scene& s) {
    many = &s.CreateObject("many");
    many->SetTag("A");
    many->AddComponent<Rigidbody2D>();
    first = &many->AddComponent<CircleCollider2D>();  // at the centre, far from the other
    for (float x : {3.0f, 4.0f}) many->AddComponent<CircleCollider2D>().offset = {x, 0};
    Object& other = s.CreateObject("other");
    other.SetTag("B");
    other.transform().SetPosition({3.5f, 0, 0});
    other.AddComponent<Rigidbody2D>();
    other.AddComponent<CircleCollider2D>();
    seen = &other.AddComponent<Seen>();
  });
  Step(60);
  EXPECT_GE(seen->touches, 49);
  EXPECT_LE(seen->touches, 50);
  EXPECT_EQ(seen->other, first);
  many->Destroy();
  Step(1);
  const int before = seen->touches;
  Step(30);
  EXPECT_EQ(seen->touches, before);
}

TEST_F(PhysicsComponentsTest, NoReportsAtTimeScaleZeroOrAfterAnObjectIsDestroyed) {
  Step(10);
  Time::SetTimeScale(0);
  int before = a->touches;
  Step(30);
  EXPECT_EQ(a->touches, before);
  Time::SetTimeScale(1);
  b->object().Destroy();
  Step(1);
  before = a->touches;
  Step(30);
  EXPECT_EQ(a->touches, before);
}

TEST_F(PhysicsComponentsTest, CodeMovedTransformsCarryTheirBodyAndImpulsesMoveIt) {
  Step(5);
  b->transform().SetPosition({5, 0, 0});  // apart now
  Step(3);
  int before = a->touches;
  Step(30);
  EXPECT_EQ(a->touches, before);
  // An impulse of 1 on a body of mass 1 without drag moves it at 1 unit a second.
  a->object().GetComponent<Rigidbody2D>()->AddImpulse({0, 1});
  Step(60);
  EXPECT_NEAR(a->transform().position().y, 1.0f, 0.05f);
}

// A body stands where code last put its transform, however often it moved in between; the entry
// of a destroyed object's body, taken by a new object, follows the new object's transform.
TEST_F(PhysicsComponentsTest, BodiesFollowTheLastMoveOfTheirOwnTransform) {
  b->transform().SetPosition({0.6f, 5, 0});
  b->transform().SetPosition({0.6f, 0.1f, 0});  // back in touch
  Step(3);
  EXPECT_GT(a->touches, 0);
  b->object().Destroy();
  Step(1);
  Object& c = scene().CreateObject("C");
  c.transform().SetPosition({5, 0, 0});
  c.AddComponent<Rigidbody2D>();
  c.AddComponent<CircleCollider2D>().radius = 0.5f;
  auto& toucher = c.AddComponent<Toucher>();
  Step(2);
  EXPECT_EQ(toucher.touches, 0);
  c.transform().SetPosition({0, 0.5f, 0});
  Step(3);
  EXPECT_GT(toucher.touches, 0);
  EXPECT_EQ(toucher.lastTag, "A");
}

TEST_F(PhysicsComponentsTest, PointPickingFindsTheObjectUnderAWorldPoint) {
  Step(1);
  auto& physics = scene().GetSystem<PhysicsSystem>();
  EXPECT_EQ(physics.ObjectAt({-0.3f, 0}), &a->object());
  EXPECT_EQ(physics.ObjectAt({1.0f, 0}), &b->object());
  EXPECT_EQ(physics.ObjectAt({3, 3}), nullptr);
}

// Takes the tag of any object it touches whose tag is "b", as an element joins the kind that
// beats it; logs every touch it is told of.
class Joiner : public Component {
 public:
  std::vector<std::string>* touches = nullptr;
  void OnTriggerStay(Component& other) override {
    touches->push_back(object().name() + "<" + other.object().name());
    if (other.object().tag() == "b") object().SetTag("b");
  }
};

// A row of objects that ignore their own tag, each touching only its neighbours, all "a" but the
// first, "b". The row is laid out in the order of the bodies' ranks, so its pairs come in row
// order and one step carries the "b" down the whole row: each change of tag must bring back the
// pairs of that object skipped as same-tag pairs.
struct RowPlay {
  std::vector<std::string> touches;
  std::vector<std::string> tagsAfterFirstStep;
};

class TagChangeRow : public EngineFixture {
 protected:
  // Kept here: the objects of a played row still point at their play.
  RowPlay plays[2];

  const RowPlay& Play(bool groups) {
    RowPlay& play = plays[groups ? 1 : 0];
    std::vector<Object*> row;
    engine.random().Seed(3);  // both plays draw the same ranks
    Load([&](Scene& s) {
      for (int i = 0; i < 8; ++i) {
        Object& o = s.CreateObject("o" + std::to_string(i));
        o.SetTag("a");
        o.transform().SetPosition({0, 10, 0});  // apart until laid out
        o.AddComponent<Rigidbody2D>();
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = 0.5f;
        c.ignoreSameTag = true;
        o.AddComponent<Joiner>().touches = &play.touches;
        row.push_back(&o);
      }
    });
    PhysicsSystem& physics = scene().GetSystem<PhysicsSystem>();
    physics.world().SetGroupsEnabled(groups);
    std::sort(row.begin(), row.end(), [&](Object* a, Object* b) {
      return physics.world().GetRank(physics.BodyOf(*a)) <
             physics.world().GetRank(physics.BodyOf(*b));
    });
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i]->transform().SetPosition({0.6f * static_cast<float>(i), 0, 0});
      if (i == 0) row[i]->SetTag("b");
    }
    EXPECT_TRUE(StepUntil([&] { return !play.touches.empty(); }, 10));
    for (Object* o : row) play.tagsAfterFirstStep.push_back(o->tag());
    Step(5);
    return play;
  }
};

TEST_F(TagChangeRow, ATagChangedDuringTheReportsCountsForThePairsStillToCome) {
  const RowPlay& with = Play(true);
  EXPECT_EQ(with.tagsAfterFirstStep, std::vector<std::string>(8, "b"));
  const RowPlay& without = Play(false);
  EXPECT_EQ(with.tagsAfterFirstStep, without.tagsAfterFirstStep);
  EXPECT_EQ(with.touches, without.touches);
}

}  // namespace
