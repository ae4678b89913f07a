/*
 * Checks the physics world through its public calls: how bodies move, which overlapping trigger
 * areas are reported as pairs and in what order, what destroying or teleporting a body does, and
 * how bad input is refused. The fixture installs one pair handler that gathers the reports of a
 * step, and its stepping helper empties that list first, so each returned list belongs to a single
 * step. Tests make bodies, step the world and compare poses, pairs and counts. Reports name bodies
 * by their user numbers, while calls into the world take the handles that creation returned.
 */
#include <gtest/gtest.h>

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

// A world whose pair reports of the last step are collected in `pairs`.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorldTest() {
    world.SetPairHandler([this](std::uint64_t a, std::uint64_t b) {
      pairs.emplace_back(a, b);
      // The pair is recorded before the hook runs, so it stays in the list even if the hook
      // destroys one of its bodies. The check is needed because calling an empty std::function
      // throws.
      if (onPair) onPair(a, b);
    });
  }

  BodyId Circle(Vec2 at, std::uint64_t user, float radius = 0.5f) {
    BodyId id = world.CreateBody({.position = at, .user = user});
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void; the handle is returned even when this fails.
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
  // An impulse changes velocity by impulse / mass: 3 / 2 = 1.5 along x, and -1 / 2 = -0.5 along y.
  EXPECT_FLOAT_EQ(world.GetVelocity(body).x, 1.5f);

  // Box2D damps then moves: v *= 1 / (1 + dt * drag); p += dt * v.
  double vx = 1.5, vy = -0.5, px = 1, py = 2;
  for (int i = 0; i < 25; ++i) {
    Step();
    // Each step divides the velocity by 1 + 0.02 * 0.5 = 1.01, so 1.5 has dropped to about 1.17
    // after 25 steps. The position must add the already damped velocity; swapping the two would
    // shift the expected place.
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
  // ASSERT on the size, because the next line indexes the list.
  ASSERT_EQ(world.MovedBodies().size(), 1u);
  EXPECT_EQ(world.MovedBodies()[0], body);
}

TEST_F(PhysicsWorldTest, BodiesAtRestFallAsleepAndAreNotListedAsMoved) {
  BodyId still = world.CreateBody({.position = {0, 0}});
  BodyId pushed = world.CreateBody({.position = {5, 0}});
  for (int i = 0; i < 40; ++i) Step();  // more than Box2D's half second to sleep
  // By now 40 * 0.02 = 0.8 s have passed at rest. The impulse has to wake this body alone; the
  // other sleeps on and stays off the moved list.
  world.ApplyImpulse(pushed, {1, 0});
  Step();
  ASSERT_EQ(world.MovedBodies().size(), 1u);
  EXPECT_EQ(world.MovedBodies()[0], pushed);
  EXPECT_EQ(world.GetPose(still).position, (Vec2{0, 0}));
}

struct ShapeCase {
  const char* name;
  bool boxA, boxB;
  float distance;  // between centres along x; every area is 1 wide
  bool overlap;
};

TEST_F(PhysicsWorldTest, OverlappingTriggersAreReportedOncePerStepWhileTheyOverlap) {
  // Every area reaches 0.5 from its centre along x, so two of them meet while the centres are at
  // most 1 apart: 0.9 overlaps, 1.1 does not.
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
    // Nothing moves between these steps, so an overlap has to be reported anew in each one, not
    // only when it begins.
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
  // Both areas of one body touch both of the other, which makes four touching area pairs but a
  // single report.
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  EXPECT_EQ(world.PairCount(), 1u);
  // Moving apart ends every touching area pair, not just one of them.
  world.SetPose(b, {10, 0}, 0);
  EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsWorldTest, PairsComeInTheOrderOfTheirBodiesSlots) {
  // Created in this order, stacked on one spot: slots 0..3 carry users 40, 30, 20, 10.
  for (std::uint64_t user : {40, 30, 20, 10}) Circle({0, 0}, user);
  // The lower slot comes first within a pair, and pairs are sorted by first slot, then second. The
  // user numbers run the other way, so sorting by them would fail here.
  const std::vector<Pair> expected = {{40, 30}, {40, 20}, {40, 10},
                                      {30, 20}, {30, 10}, {20, 10}};
  EXPECT_EQ(Step(), expected);
  EXPECT_EQ(Step(), expected);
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
  // The index matches but the old handle is still dead, so an index alone does not identify a
  // body.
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
  // Counts the pairs delivered, (1,2) and (2,3); the one dropped after the destroy is left out.
  EXPECT_EQ(world.PairCount(), 2u);
  EXPECT_EQ(world.BodyCount(), 2u);
  EXPECT_EQ(Step(), (std::vector<Pair>{{2, 3}}));
  for (BodyId moved : world.MovedBodies()) EXPECT_NE(moved, a);
}

TEST_F(PhysicsWorldTest, TheNextStepUsesATeleportedBodysNewPlace) {
  Circle({0, 0}, 1);
  BodyId b = Circle({5, 0}, 2);
  // Both fall asleep first: Box2D skips contacts between sleeping bodies, so the teleport has to
  // wake the body for its new place to count.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Step().empty());
  // 0.6 is less than the radii's sum of 1, so the circles now touch. The angle cannot affect
  // centred circles; it is set only to be read back.
  world.SetPose(b, {0.6f, 0}, 1.0f);
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 2}}));
  EXPECT_FLOAT_EQ(world.GetPose(b).angle, 1.0f);
  world.SetPose(b, {-5, 0}, 0);
  EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsWorldTest, NoStepAndNoReportsForAnUnusableTimeStep) {
  Circle({0, 0}, 1);
  BodyId b = Circle({0.5f, 0}, 2);
  // The circles overlap and one has a velocity, so a step that ran by mistake would show up both
  // as a report and as a changed position.
  world.SetVelocity(b, {1, 0});
  // NaN makes every ordered comparison false and infinity is greater than zero, so a plain dt <= 0
  // test would let both through.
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
  // The dynamic circle is 0.5 from the first body and about 0.71 from the second, both within the
  // radii's sum of 1.
  EXPECT_EQ(Step(), (std::vector<Pair>{{1, 3}, {2, 3}}));
}

TEST_F(PhysicsWorldTest, BadInputIsRefusedWithAMessage) {
  engine::LogCapture log;
  // A bad mass or drag is reported but the body is still made, with mass 1 in place of -1. A
  // position that is not finite, further down, yields a null handle instead.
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

  // Drops the messages of the refusals above, so that the checks below see only what follows.
  log.Clear();
  world.DestroyBody(body);
  world.DestroyBody(body);  // twice is harmless and quiet
  EXPECT_TRUE(log.lines().empty());
  world.ApplyImpulse(body, {1, 0});
  EXPECT_FALSE(world.AddCircleTrigger(BodyId{}, 1));
  // One message for the impulse on the destroyed body and one for the null handle.
  EXPECT_EQ(log.Count("no such body"), 2);
}

}  // namespace
