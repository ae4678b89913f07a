#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::BodyId;
using engine::PhysicsWorld;
using engine::Vec2;
using Pair = std::pair<std::uint64_t, std::uint64_t>;

constexpr float kDt = 0.02f;

// Adds two bodies whose circles touch, with users 1 and 2, to `w`; returns the second.
BodyId AddTouchingPair(PhysicsWorld& w) {
  BodyId a = w.CreateBody({.position = {0, 0}, .user = 1});
  BodyId b = w.CreateBody({.position = {0.5f, 0}, .user = 2});
  EXPECT_TRUE(w.AddCircleTrigger(a, 0.5f));
  EXPECT_TRUE(w.AddCircleTrigger(b, 0.5f));
  return b;
}

// A world whose pair reports of the last step are collected in `pairs`.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorldTest() {
    world.SetPairHandler([this](std::uint64_t a, std::uint64_t b) {
      pairs.emplace_back(a, b);
      if (onPair) onPair(a, b);
    });
  }

  BodyId Circle(Vec2 at, std::uint64_t user, float radius = 0.5f) {
    BodyId id = world.CreateBody({.position = at, .user = user});
    EXPECT_TRUE(world.AddCircleTrigger(id, radius));
    return id;
  }
  BodyId Box(Vec2 at, std::uint64_t user, Vec2 half = {0.5f, 0.5f}) {
    BodyId id = world.CreateBody({.position = at, .user = user});
    EXPECT_TRUE(world.AddBoxTrigger(id, half));
    return id;
  }
  std::vector<Pair> Step(float dt = kDt) {
    pairs.clear();
    world.Step(dt);
    return pairs;
  }

  PhysicsWorld world;
  std::vector<Pair> pairs;
  std::function<void(std::uint64_t, std::uint64_t)> onPair;
};

TEST_F(PhysicsWorldTest, ImpulseWithDragFollowsTheIntegrationRule) {
  const float mass = 2.0f, drag = 0.5f;
  BodyId body = world.CreateBody({.position = {1, 2}, .mass = mass, .linearDrag = drag, .user = 7});
  world.ApplyImpulse(body, {3, -1});
  EXPECT_FLOAT_EQ(world.GetVelocity(body).x, 1.5f);

  // Box2D damps then moves: v *= 1 / (1 + dt * drag); p += dt * v.
  double vx = 1.5, vy = -0.5, px = 1, py = 2;
  for (int i = 0; i < 25; ++i) {
    Step();
    vx *= 1.0 / (1.0 + kDt * drag);
    vy *= 1.0 / (1.0 + kDt * drag);
    px += kDt * vx;
    py += kDt * vy;
  }
  EXPECT_NEAR(world.GetVelocity(body).x, vx, 1e-4);
  EXPECT_NEAR(world.GetVelocity(body).y, vy, 1e-4);
  EXPECT_NEAR(world.GetPose(body).position.x, px, 1e-4);
  EXPECT_NEAR(world.GetPose(body).position.y, py, 1e-4);
  EXPECT_EQ(world.GetPose(body).angle, 0.0f);  // an impulse through the centre never turns it
  ASSERT_EQ(world.MovedBodies().size(), 1u);
  EXPECT_EQ(world.MovedBodies()[0], body);
}

TEST_F(PhysicsWorldTest, BodiesAtRestFallAsleepAndAreNotListedAsMoved) {
  BodyId still = world.CreateBody({.position = {0, 0}});
  BodyId pushed = world.CreateBody({.position = {5, 0}});
  for (int i = 0; i < 40; ++i) Step();  // more than Box2D's half second to sleep
  world.ApplyImpulse(pushed, {1, 0});
  Step();
  ASSERT_EQ(world.MovedBodies().size(), 1u);
  EXPECT_EQ(world.MovedBodies()[0], pushed);
  EXPECT_EQ(world.GetPose(still).position, (Vec2{0, 0}));
}

// Pushes may reach Box2D later than they are made; nothing may tell.
TEST_F(PhysicsWorldTest, PushesCountInTheOrderTheyCameWhateverIsReadOrSetBetween) {
  // In floats only this order leaves 1: 1e8 + 1 would round the 1 away.
  BodyId ordered = world.CreateBody({.position = {0, 0}});
  for (float x : {1e8f, -1e8f, 1.0f}) world.ApplyImpulse(ordered, {x, 0});
  EXPECT_EQ(world.GetVelocity(ordered), (Vec2{1, 0}));

  BodyId set = world.CreateBody({.position = {0, 10}});
  world.ApplyImpulse(set, {0, 2});
  world.SetVelocity(set, {5, 0});  // replaces what came before, not what comes after
  world.ApplyImpulse(set, {1, 1});
  EXPECT_EQ(world.GetVelocity(set), (Vec2{6, 1}));

  // A body pushed and then destroyed leaves nothing to the body that takes its slot.
  BodyId gone = world.CreateBody({.position = {0, 20}});
  world.ApplyImpulse(gone, {3, 0});
  world.DestroyBody(gone);
  BodyId heir = world.CreateBody({.position = {0, 20}});
  ASSERT_EQ(heir.index, gone.index);

  // Pushed and never read before the step: it moves in that step.
  BodyId unread = world.CreateBody({.position = {0, 30}});
  world.ApplyImpulse(unread, {1, 0});
  Step();
  EXPECT_EQ(world.GetVelocity(heir), (Vec2{0, 0}));
  EXPECT_EQ(world.GetPose(heir).position, (Vec2{0, 20}));
  EXPECT_FLOAT_EQ(world.GetPose(unread).position.x, kDt);

  // A push from inside the reports wakes a sleeping body at once: it is listed as moved.
  PhysicsWorld quiet;
  BodyId b = AddTouchingPair(quiet);
  for (int i = 0; i < 40; ++i) quiet.Step(kDt);
  ASSERT_TRUE(quiet.MovedBodies().empty());
  quiet.SetPairHandler([&](std::uint64_t, std::uint64_t) { quiet.ApplyImpulse(b, {1, 0}); });
  quiet.Step(kDt);
  ASSERT_EQ(quiet.MovedBodies().size(), 1u);
  EXPECT_EQ(quiet.MovedBodies()[0], b);
  EXPECT_EQ(quiet.MovedPositions()[0], (Vec2{0.5f, 0}));  // woken after the step's motion
}

// Teleports may reach Box2D later than they are made, like pushes; nothing may tell.
TEST_F(PhysicsWorldTest, ATeleportCountsAtOnceForEveryReadAndStartsTheNextStep) {
  // Moving, teleported and pushed: read at once, and the step moves it on from the new place.
  BodyId moving = world.CreateBody({.position = {0, 0}});
  world.SetVelocity(moving, {1, 0});
  world.SetPose(moving, {10, 0}, 0);
  world.ApplyImpulse(moving, {0, 1});
  EXPECT_EQ(world.GetPose(moving).position, (Vec2{10, 0}));
  EXPECT_EQ(world.GetVelocity(moving), (Vec2{1, 1}));

  Step();
  EXPECT_FLOAT_EQ(world.GetPose(moving).position.x, 10 + kDt);
  EXPECT_FLOAT_EQ(world.GetPose(moving).position.y, kDt);

  // From inside the reports: listed at the new place, and the next step starts there.
  PhysicsWorld jumpy;
  BodyId b = AddTouchingPair(jumpy);
  jumpy.SetVelocity(b, {1, 0});
  int reports = 0;
  jumpy.SetPairHandler([&](std::uint64_t, std::uint64_t) {
    ++reports;
    jumpy.SetPose(b, {-20, 0}, 0);
  });
  jumpy.Step(kDt);
  ASSERT_EQ(reports, 1);
  ASSERT_EQ(jumpy.MovedBodies().size(), 2u);
  EXPECT_EQ(jumpy.MovedPositions()[1], (Vec2{-20, 0}));
  jumpy.Step(kDt);
  EXPECT_EQ(reports, 1);  // far apart now
  EXPECT_FLOAT_EQ(jumpy.GetPose(b).position.x, -20 + kDt);
}

struct ShapeCase {
  const char* name;
  bool boxA, boxB;
  float distance;  // between centres along x; every area is 1 wide
  bool overlap;
};

TEST_F(PhysicsWorldTest, OverlappingTriggersAreReportedOncePerStepWhileTheyOverlap) {
  const ShapeCase cases[] = {
      {"circle-circle overlapping", false, false, 0.9f, true},
      {"circle-circle apart", false, false, 1.1f, false},
      {"box-circle overlapping", true, false, 0.9f, true},
      {"box-circle apart", true, false, 1.1f, false},
      {"box-box overlapping", true, true, 0.9f, true},
      {"box-box apart", true, true, 1.1f, false},
      {"same place", false, true, 0.0f, true},
  };
  std::uint64_t user = 1;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const float y = static_cast<float>(user) * 10.0f;  // each case far from the others
    std::uint64_t ua = user++, ub = user++;
    BodyId a = c.boxA ? Box({0, y}, ua) : Circle({0, y}, ua);
    BodyId b = c.boxB ? Box({c.distance, y}, ub) : Circle({c.distance, y}, ub);
    for (int step = 0; step < 3; ++step) {
      std::vector<Pair> got = Step();
      if (c.overlap) {
        EXPECT_EQ(got, (std::vector<Pair>{{ua, ub}})) << "step " << step;
      } else {
        EXPECT_TRUE(got.empty()) << "step " << step;
      }
    }
    world.DestroyBody(a);
    world.DestroyBody(b);
  }
}

TEST_F(PhysicsWorldTest, APairIsReportedOnceHoweverManyOfItsAreasTouch) {
  BodyId a = Circle({0, 0}, 1);
  EXPECT_TRUE(world.AddBoxTrigger(a, {0.5f, 0.5f}, {0.2f, 0}));
  BodyId b = Circle({0.5f, 0}, 2);
  EXPECT_TRUE(world.AddCircleTrigger(b, 0.3f, {-0.1f, 0}));
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  EXPECT_EQ(world.PairCount(), 1u);
  // Moving apart ends every touching area pair, not just one of them.
  world.SetPose(b, {10, 0}, 0);
  EXPECT_TRUE(Step().empty());
}

TEST(PhysicsWorldOrder, PairsComeByTheLowerRankOfTheirBodiesThenTheHigher) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> ranks;  // of users 40, 30, 20, 10, made in this order
    std::vector<Pair> expected;
  };
  const Case cases[] = {
      {"equal ranks: by slot, the order of making",
       {0, 0, 0, 0},
       {{40, 30}, {40, 20}, {40, 10}, {30, 20}, {30, 10}, {20, 10}}},
      {"ranks against the order of making",
       {9, 7, 5, 3},
       {{10, 20}, {10, 30}, {10, 40}, {20, 30}, {20, 40}, {30, 40}}},
      {"mixed, one tie broken by slot",
       {4000000000u, 2, 2, 1},
       {{10, 30}, {10, 20}, {10, 40}, {30, 20}, {30, 40}, {20, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    std::vector<Pair> pairs;
    world.SetPairHandler([&](std::uint64_t a, std::uint64_t b) { pairs.emplace_back(a, b); });
    const std::uint64_t users[] = {40, 30, 20, 10};
    for (int k = 0; k < 4; ++k) {
      BodyId id = world.CreateBody({.position = {0, 0}, .user = users[k], .rank = c.ranks[k]});
      world.AddCircleTrigger(id, 0.5f);
    }
    for (int step = 0; step < 2; ++step) {  // the same order in every step
      pairs.clear();
      world.Step(kDt);
      EXPECT_EQ(pairs, c.expected);
    }
  }
}

TEST_F(PhysicsWorldTest, ADestroyedBodyReportsNoPairs) {
  BodyId a = Circle({0, 0}, 1);
  Circle({0.5f, 0}, 2);
  ASSERT_EQ(Step().size(), 1u);
  world.DestroyBody(a);
  EXPECT_FALSE(world.IsAlive(a));
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(world.BodyCount(), 1u);

  // The freed slot is handed out again; the old handle stays stale and the new body starts clean.
  BodyId c = Circle({10, 0}, 3);
  EXPECT_EQ(c.index, a.index);
  EXPECT_FALSE(world.IsAlive(a));
  EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsWorldTest, ABodyDestroyedFromInsideTheReportsReportsNothingMore) {
  // Three stacked bodies: pairs (1,2), (1,3), (2,3).
  BodyId a = Circle({0, 0}, 1);
  Circle({0, 0}, 2);
  Circle({0, 0}, 3);
  onPair = [&](std::uint64_t userA, std::uint64_t) {
    if (userA == 1) world.DestroyBody(a);
  };
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}, {2, 3}}));  // (1,3) comes after the destroy
  EXPECT_FALSE(world.IsAlive(a));
  EXPECT_EQ(world.PairCount(), 2u);
  EXPECT_EQ(world.BodyCount(), 2u);
  EXPECT_EQ(Step(), (std::vector<Pair>{{2, 3}}));
  for (BodyId moved : world.MovedBodies()) EXPECT_NE(moved, a);
}

TEST_F(PhysicsWorldTest, TheNextStepUsesATeleportedBodysNewPlace) {
  Circle({0, 0}, 1);
  BodyId b = Circle({5, 0}, 2);
  // Both fall asleep first: a teleport leaves the body asleep, and its new place still counts.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Step().empty());
  world.SetPose(b, {0.6f, 0}, 1.0f);
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  EXPECT_FLOAT_EQ(world.GetPose(b).angle, 1.0f);
  world.SetPose(b, {-5, 0}, 0);
  EXPECT_TRUE(Step().empty());
}

// A sleeping body's teleports wait until it wakes, and the steps of a world where every body
// sleeps are left out; however the body is woken, it must move on from the last place code gave.
TEST_F(PhysicsWorldTest, ASleepingBodyMovedByCodeWakesWhereCodeLeftIt) {
  enum class Wake { kPush, kVelocity, kPushDuringReports };
  for (Wake wake : {Wake::kPush, Wake::kVelocity, Wake::kPushDuringReports}) {
    SCOPED_TRACE(static_cast<int>(wake));
    PhysicsWorld w;
    BodyId a = w.CreateBody({.position = {0, 0}, .user = 1});
    ASSERT_TRUE(w.AddCircleTrigger(a, 0.5f));
    BodyId b = w.CreateBody({.position = {5, 0}, .user = 2});
    ASSERT_TRUE(w.AddCircleTrigger(b, 0.5f));
    for (int i = 0; i < 40; ++i) w.Step(kDt);
    ASSERT_TRUE(w.MovedBodies().empty());
    for (float x : {4.0f, 3.0f, 0.75f}) {  // asleep all along: only the last place counts
      w.SetPose(b, {x, 0}, 0);
      w.Step(kDt);
      EXPECT_EQ(w.GetPose(b).position, (Vec2{x, 0}));
    }
    EXPECT_EQ(w.PairCount(), 1u);
    bool pushed = false;
    switch (wake) {
      case Wake::kPush: w.ApplyImpulse(b, {1, 0}); break;
      case Wake::kVelocity: w.SetVelocity(b, {1, 0}); break;
      case Wake::kPushDuringReports:
        w.SetPairHandler([&](std::uint64_t, std::uint64_t) {
          if (!std::exchange(pushed, true)) w.ApplyImpulse(b, {1, 0});
        });
        w.Step(kDt);
        EXPECT_EQ(w.GetPose(b).position, (Vec2{0.75f, 0}));  // woken after that step's motion
        break;
    }
    w.Step(kDt);
    ASSERT_EQ(w.MovedBodies().size(), 1u);
    EXPECT_FLOAT_EQ(w.GetPose(b).position.x, 0.75f + kDt);
    EXPECT_EQ(w.GetPose(a).position, (Vec2{0, 0}));
  }
}

// Turning a body where it stands (the game turns every chaser every frame) must turn its areas
// for the next step, whether it rests at its first place or at one its motion left it.
TEST_F(PhysicsWorldTest, ABodyTurnedWhereItStandsTurnsItsAreas) {
  constexpr float kQuarter = 1.5707963f;
  Circle({0, 0}, 1);
  BodyId b = world.CreateBody({.position = {1.5f, 0}, .user = 2});
  ASSERT_TRUE(world.AddCircleTrigger(b, 0.5f, {0, 1.5f}));  // at (1.5, 1.5) unturned
  EXPECT_TRUE(Step().empty());
  world.SetPose(b, world.GetPose(b).position, kQuarter);  // the area swings onto (0, 0)
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  EXPECT_EQ(world.GetPose(b).angle, kQuarter);
  world.SetVelocity(b, {1, 0});
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  const Vec2 at = world.GetPose(b).position;
  EXPECT_GT(at.x, 1.5f);
  world.SetPose(b, at, 0);  // turned back, at the place the step left it
  EXPECT_TRUE(Step().empty());
  EXPECT_GT(world.GetPose(b).position.x, at.x);  // and it keeps moving
  EXPECT_EQ(world.GetPose(b).angle, 0.0f);
}

TEST_F(PhysicsWorldTest, NoStepAndNoReportsForAnUnusableTimeStep) {
  Circle({0, 0}, 1);
  BodyId b = Circle({0.5f, 0}, 2);
  world.SetVelocity(b, {1, 0});
  for (float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(),
                   std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(dt);
    EXPECT_TRUE(Step(dt).empty());
    EXPECT_EQ(world.GetPose(b).position, (Vec2{0.5f, 0}));
    EXPECT_TRUE(world.MovedBodies().empty());
  }
}

TEST_F(PhysicsWorldTest, BodiesMovedOnlyByCodeReportAgainstDynamicOnes) {
  BodyId k1 = world.CreateBody({.position = {0, 0}, .dynamic = false, .user = 1});
  BodyId k2 = world.CreateBody({.position = {0.5f, 0}, .dynamic = false, .user = 2});
  world.AddCircleTrigger(k1, 0.5f);
  world.AddCircleTrigger(k2, 0.5f);
  world.ApplyImpulse(k1, {1, 0});  // ignored: not dynamic
  EXPECT_TRUE(Step().empty());     // two bodies of this sort never pair
  EXPECT_EQ(world.GetVelocity(k1), (Vec2{0, 0}));
  Circle({0, 0.5f}, 3);
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 3}, {2, 3}}));
}

TEST_F(PhysicsWorldTest, BadInputIsRefusedWithAMessage) {
  engine::LogCapture log;
  BodyId body = world.CreateBody({.position = {0, 0}, .mass = -1, .linearDrag = -2});
  EXPECT_TRUE(log.Contains("mass must be positive"));
  EXPECT_TRUE(log.Contains("linear drag"));
  world.ApplyImpulse(body, {1, 0});
  EXPECT_FLOAT_EQ(world.GetVelocity(body).x, 1.0f);  // mass 1

  EXPECT_FALSE(world.AddCircleTrigger(body, 0));
  EXPECT_FALSE(world.AddBoxTrigger(body, {1, -1}));
  EXPECT_TRUE(world.CreateBody({.position = {NAN, 0}}).IsNull());
  world.SetPose(body, {INFINITY, 0}, 0);
  EXPECT_EQ(world.GetPose(body).position, (Vec2{0, 0}));

  log.Clear();
  world.DestroyBody(body);
  world.DestroyBody(body);  // twice is harmless and quiet
  EXPECT_TRUE(log.lines().empty());
  world.ApplyImpulse(body, {1, 0});
  EXPECT_FALSE(world.AddCircleTrigger(BodyId{}, 1));
  EXPECT_EQ(log.Count("no such body"), 2);
}

TEST_F(PhysicsWorldTest, FastBodiesAreCappedAndBodiesMovedByCodeKeepTheirVelocity) {
  BodyId fast = world.CreateBody({.position = {0, 0}, .user = 1});
  world.SetVelocity(fast, {300, 400});  // 10 units a step
  BodyId carried = world.CreateBody({.position = {0, 5}, .dynamic = false, .linearDrag = 3});
  world.SetVelocity(carried, {1, 0});
  Step();
  EXPECT_NEAR(world.GetPose(fast).position.x, 1.2f, 1e-5f);  // 2 units along the heading
  EXPECT_NEAR(world.GetPose(fast).position.y, 1.6f, 1e-5f);
  EXPECT_NEAR(world.GetVelocity(fast).x, 60.0f, 1e-3f);  // and the velocity cut to match
  EXPECT_EQ(world.GetVelocity(carried), (Vec2{1, 0}));   // drag acts on dynamic bodies only
  EXPECT_NEAR(world.GetPose(carried).position.x, kDt, 1e-6f);
}

TEST_F(PhysicsWorldTest, PairsAreThoseOfThePosesTheStepEndsWith) {
  Circle({0, 0}, 1);
  BodyId b = Circle({1.05f, 0}, 2);
  world.SetVelocity(b, {-5, 0});  // 0.1 closer each step: touching once it has moved
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  world.SetVelocity(b, {100, 0});
  EXPECT_TRUE(Step().empty());  // gone again at once
}

struct PlacedCase {
  const char* name;
  Vec2 at;      // of body B; body A is a unit-wide box or circle at the origin
  float angle;  // of body B
  bool boxA, boxB;
  Vec2 offset;      // of B's area in B's axes
  float areaAngle;  // of B's box in B's axes
  bool overlap;
};

TEST_F(PhysicsWorldTest, TurnedAndOffsetAreasOverlapByTheirTrueShape) {
  const float quarter = 1.5707963f, eighth = 0.7853982f;
  const PlacedCase cases[] = {
      // A box turned by an eighth reaches 0.707 along x, but not towards its bounding corner.
      {"turned box, circle beside", {1.15f, 0}, eighth, false, true, {}, 0, true},
      {"turned box, circle at the corner gap", {0.9f, 0.9f}, eighth, false, true, {}, 0, false},
      {"box turned in its body, circle at the gap",
       {0.9f, 0.9f},
       0,
       false,
       true,
       {},
       eighth,
       false},
      {"box corner into circle", {1.15f, 0}, 0, false, true, {}, eighth, true},
      {"boxes, corner to face", {1.2f, 0}, eighth, true, true, {}, 0, true},
      {"boxes, corners apart", {1.0f, 1.0f}, 0, true, true, {}, eighth, false},
      {"turned box off a corner, apart", {1.2f, 1.2f}, eighth, true, true, {}, 0, false},
      {"boxes turned, overlapping", {0.7f, 0.7f}, eighth, true, true, {}, 0, true},
      // The body turns its area's offset with it: (0, 1.5) turned a quarter is (-1.5, 0).
      {"offset turned with the body onto A", {1.5f, 0}, quarter, false, false, {0, 1.5f}, 0, true},
      {"offset turned with the body off A", {0, 1.5f}, quarter, false, false, {0, -1.5f}, 0, false},
      {"offset box turned onto A", {1.6f, 0}, quarter, true, true, {0, 1.0f}, 0, true},
  };
  std::uint64_t user = 1;
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t ua = user++, ub = user++;
    BodyId a = c.boxA ? Box({0, 0}, ua) : Circle({0, 0}, ua);
    BodyId b = world.CreateBody({.position = c.at, .angle = c.angle, .user = ub});
    if (c.boxB) {
      ASSERT_TRUE(world.AddBoxTrigger(b, {0.5f, 0.5f}, c.offset, c.areaAngle));
    } else {
      ASSERT_TRUE(world.AddCircleTrigger(b, 0.5f, c.offset));
    }
    EXPECT_EQ(Step(), (c.overlap ? std::vector<Pair>{{ua, ub}} : std::vector<Pair>{}));
    world.DestroyBody(b);  // in this order, so that the next A takes the lower slot again
    world.DestroyBody(a);
  }
}

TEST_F(PhysicsWorldTest, PointsArePickedByTheAreasTrueShape) {
  BodyId box = world.CreateBody({.position = {10, 0}, .angle = 0.7853982f, .user = 1});
  world.AddBoxTrigger(box, {0.5f, 0.5f});
  BodyId ring = world.CreateBody({.position = {0, 0}, .angle = 1.5707963f, .user = 2});
  world.AddCircleTrigger(ring, 0.5f, {2, 0});  // turned with the body to (0, 2)
  world.AddCircleTrigger(ring, 0.5f, {2.3f, 0});
  EXPECT_EQ(world.QueryPoint({10.6f, 0}), (std::vector<std::uint64_t>{1}));
  EXPECT_TRUE(world.QueryPoint({10.45f, 0.45f}).empty());  // inside the bounds, off the box
  EXPECT_EQ(world.QueryPoint({0, 2.2f}), (std::vector<std::uint64_t>{2}));  // once for two areas
  EXPECT_TRUE(world.QueryPoint({2, 0}).empty());
  world.SetPose(ring, {0, 0}, 0);  // a teleport counts at once, before any step
  EXPECT_EQ(world.QueryPoint({2, 0}), (std::vector<std::uint64_t>{2}));
}

// Crowds with mixed sizes, far from the origin and spread wide, against a plain all-pairs
// test: the grid must find exactly the pairs that touch, in slot order.
TEST_F(PhysicsWorldTest, TheGridFindsTheSamePairsAsTestingEveryPair) {
  struct CrowdCase {
    const char* name;
    Vec2 origin;
    float side;       // of the square the centres are spread over
    float maxRadius;  // radii are drawn from 0.05 up to this
    float bigRadius;  // of one area in the middle of the crowd, when not 0
    int count;
    std::uint32_t groups;  // body i is of group i % (groups + 1); 0 is no group
  };
  const CrowdCase crowds[] = {
      {"packed", {0, 0}, 20, 0.5f, 0, 1200, 0},
      {"far from the origin, below zero", {-52000, -31000}, 20, 0.8f, 0, 400, 0},
      {"one big area among small ones", {3, -7}, 25, 0.5f, 6.0f, 300, 0},
      {"spread wide", {-1e5f, 2e5f}, 2e4f, 0.6f, 0, 300, 0},
      {"packed, of three groups and of none", {0, 0}, 20, 0.5f, 0, 1200, 3},
      {"packed, of forty groups and of none", {5, 5}, 20, 0.5f, 0, 1200, 40},
      {"one big area among three groups", {3, -7}, 25, 0.5f, 6.0f, 300, 3},
  };
  std::uint32_t state = 7;
  auto next = [&state] {  // a fixed sequence, so the crowds are the same on every run
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (const CrowdCase& c : crowds) {
    SCOPED_TRACE(c.name);
    const auto GroupOf = [&c](int i) { return static_cast<std::uint32_t>(i) % (c.groups + 1); };
    PhysicsWorld crowdWorld;
    std::vector<Pair> got;
    crowdWorld.SetPairHandler([&](std::uint64_t a, std::uint64_t b) { got.emplace_back(a, b); });
    std::vector<Vec2> at;
    std::vector<float> radius;
    for (int i = 0; i < c.count; ++i) {
      // Every tenth body drawn into a small clump, so that the wide crowd has pairs too.
      const float side = i % 10 == 0 ? std::min(c.side, 4.0f) : c.side;
      at.push_back({c.origin.x + next() * side, c.origin.y + next() * side});
      const bool big = c.bigRadius > 0 && i == c.count / 2;
      radius.push_back(big ? c.bigRadius : 0.05f + next() * (c.maxRadius - 0.05f));
      BodyId id = crowdWorld.CreateBody({.position = at.back(), .user = std::uint64_t(i) + 1});
      ASSERT_TRUE(crowdWorld.AddCircleTrigger(id, radius.back()));
      crowdWorld.SetGroup(id, GroupOf(i));
    }
    std::vector<Pair> expected;
    for (int i = 0; i < c.count; ++i) {
      for (int j = i + 1; j < c.count; ++j) {
        if (GroupOf(i) != 0 && GroupOf(i) == GroupOf(j)) continue;
        const double dx = double(at[i].x) - at[j].x, dy = double(at[i].y) - at[j].y;
        const double r = double(radius[i]) + radius[j];
        if (dx * dx + dy * dy <= r * r) expected.emplace_back(i + 1, j + 1);
      }
    }
    ASSERT_GT(expected.size(), 10u);
    crowdWorld.Step(kDt);
    EXPECT_EQ(got, expected);
  }
}

// Crowds whose bounds are huge for their count: the grid wraps round, so that places far apart
// share cells, and a crowd spread along a line shares a row with itself. Every pair must still
// be found, once, however the bodies lie.
TEST(PhysicsWorldGrid, CrowdsFarApartOrAlongALineFindTheSamePairsAsTestingEveryPair) {
  struct Layout {
    const char* name;
    Vec2 far;      // one body here, when not at the origin
    Vec2 stretch;  // the crowd's square scaled by this
  };
  const Layout layouts[] = {
      {"a packed crowd and one body far off", {3e6f, -2e6f}, {1, 1}},
      {"a crowd along a line", {}, {270, 0.05f}},
      {"a crowd along a line and one body far off", {-1e7f, 1e7f}, {270, 0.05f}},
  };
  std::uint32_t state = 5;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    PhysicsWorld world;
    std::vector<Pair> got;
    world.SetPairHandler([&](std::uint64_t a, std::uint64_t b) { got.emplace_back(a, b); });
    std::vector<Vec2> at;
    constexpr int kCount = 900;
    constexpr float kRadius = 0.4f;
    for (int i = 0; i < kCount; ++i) {
      const bool far = i == kCount / 3 && (layout.far.x != 0 || layout.far.y != 0);
      at.push_back(far ? layout.far
                       : Vec2{next() * 15 * layout.stretch.x, next() * 15 * layout.stretch.y});
      BodyId id = world.CreateBody({.position = at.back(), .user = std::uint64_t(i) + 1});
      ASSERT_TRUE(world.AddCircleTrigger(id, kRadius));
    }
    std::vector<Pair> expected;
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j) {
        const double dx = double(at[i].x) - at[j].x, dy = double(at[i].y) - at[j].y;
        if (dx * dx + dy * dy <= 4.0 * kRadius * kRadius) expected.emplace_back(i + 1, j + 1);
      }
    ASSERT_GT(expected.size(), 50u);
    world.Step(kDt);
    EXPECT_EQ(got, expected);
  }
}

// A game of kinds over the world's groups: a body meeting one of the kind that beats its own
// joins that kind (every seventh leaves all groups instead), and an ungrouped body joins the kind
// it meets. Conversions run through a crowd of one kind within a step, in pair order (by the
// bodies' ranks, drawn at random, so that a pair taken back must find its place). Played with
// groups on, the world skips same-group pairs early and must take back the skipped ones whose
// groups change before they come up; played with groups off, the handler drops same-group pairs
// itself. Both must see the same pairs in the same order and end with the same groups.
struct GroupScene {
  const char* name;
  int count;
  float side;  // of the square the bodies start in
  int kinds;   // groups drawn from 1..kinds, 0 for every `ungroupedEvery`-th body
  int ungroupedEvery;
  int boxEvery;  // every n-th body has a box area instead of a circle (0: none)
  int hunters;   // the first bodies are of kind 2 whatever was drawn
  int steps;
};

struct GroupPlay {
  std::vector<Pair> pairs;
  std::vector<std::uint32_t> groups;  // at the end
  int conversions = 0;
};

GroupPlay PlayGroups(const GroupScene& scene, bool groups) {
  PhysicsWorld world;
  world.SetGroupsEnabled(groups);
  GroupPlay play;
  std::vector<BodyId> ids;
  std::uint32_t state = 11;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < scene.count; ++i) {
    const Vec2 at{next() * scene.side, next() * scene.side};
    const auto rank = static_cast<std::uint32_t>(next() * 4294967295.0f);
    BodyId id = world.CreateBody({.position = at,
                                  .dynamic = i % 5 != 4,
                                  .mass = 1,
                                  .user = std::uint64_t(i) + 1,
                                  .rank = rank});
    if (scene.boxEvery > 0 && i % scene.boxEvery == 0)
      world.AddBoxTrigger(id, {0.4f, 0.3f}, {}, next() * 3);
    else
      world.AddCircleTrigger(id, 0.5f);
    world.SetVelocity(id, {next() * 4 - 2, next() * 4 - 2});
    const bool ungrouped = scene.ungroupedEvery > 0 && i % scene.ungroupedEvery == 0;
    const auto drawn = 1 + static_cast<std::uint32_t>(next() * scene.kinds);
    world.SetGroup(id, i < scene.hunters ? 2 : ungrouped ? 0 : drawn);
    ids.push_back(id);
  }
  auto side = [&](BodyId self, BodyId other) {
    const std::uint32_t mine = world.GetGroup(self), theirs = world.GetGroup(other);
    if (mine == 0 && theirs != 0) {
      world.SetGroup(self, theirs);
    } else if (mine != 0 && theirs == mine % 3 + 1) {
      world.SetGroup(self, world.GetUser(self) % 7 == 0 ? 0 : theirs);
      ++play.conversions;
    }
  };
  world.SetPairHandler([&](std::uint64_t a, std::uint64_t b) {
    const BodyId ia = ids[a - 1], ib = ids[b - 1];
    const std::uint32_t ga = world.GetGroup(ia);
    if (!groups && ga != 0 && ga == world.GetGroup(ib)) return;
    play.pairs.emplace_back(a, b);
    side(ia, ib);
    side(ib, ia);
  });
  for (int s = 0; s < scene.steps; ++s) world.Step(kDt);
  for (BodyId id : ids) play.groups.push_back(world.GetGroup(id));
  return play;
}

TEST(PhysicsWorldGroups, GroupChangesDuringTheReportsDeliverThePairsOfAWorldWithoutGroups) {
  const GroupScene scenes[] = {
      // Nearly all of one kind, packed: a few of the beating kind set off chains through it.
      {"one kind packed", 400, 9, 1, 0, 0, 3, 1},
      {"three kinds mixed, moving", 600, 16, 3, 0, 0, 0, 6},
      {"ungrouped bodies and boxes among the kinds", 500, 14, 3, 6, 4, 0, 6},
  };
  for (const GroupScene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const GroupPlay with = PlayGroups(scene, true);
    const GroupPlay without = PlayGroups(scene, false);
    EXPECT_GT(with.conversions, 20);  // the scene does convert, within the steps' reports
    EXPECT_EQ(with.conversions, without.conversions);
    EXPECT_EQ(with.pairs, without.pairs);
    EXPECT_EQ(with.groups, without.groups);
  }
}

}  // namespace
