// The world moves its bodies itself, in the float operations Box2D would use for bodies that
// touch nothing: here both step the same bodies side by side, and must agree to the bit.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using engine::BodyId;
using engine::PhysicsWorld;
using engine::Vec2;

// One body in each world, made as alike as the two allow.
struct Twin {
  BodyId ours;
  b2Body* theirs = nullptr;
};

Twin MakeTwin(PhysicsWorld& ours, b2World& theirs, bool dynamic, Vec2 at, float mass, float drag,
              std::uint64_t user) {
  Twin twin;
  twin.ours = ours.CreateBody(
      {.position = at, .dynamic = dynamic, .mass = mass, .linearDrag = drag, .user = user});
  b2BodyDef def;
  def.type = dynamic ? b2_dynamicBody : b2_kinematicBody;
  def.position = {at.x, at.y};
  def.linearDamping = drag;
  def.fixedRotation = true;
  twin.theirs = theirs.CreateBody(&def);
  if (dynamic) {
    b2MassData massData;
    massData.mass = mass;
    massData.center = {0, 0};
    massData.I = 0;
    twin.theirs->SetMassData(&massData);
  }
  return twin;
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Pushes small and large (past the speed cap), velocities set (zero among them, and -0), teleports
// (to -0 too, and of sleeping bodies), and long quiet spells in which bodies fall asleep and are
// woken again: after every step, places, velocities and who is awake agree exactly.
TEST(FreeMotion, MovesBitForBitAsBox2dWould) {
  PhysicsWorld ours;
  b2World theirs({0, 0});
  theirs.SetContinuousPhysics(false);
  std::mt19937 random(5);
  const auto uniform = [&random](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  std::vector<Twin> twins;
  for (std::uint64_t i = 0; i < 40; ++i) {
    const bool dynamic = i % 8 != 7;
    const Vec2 at = i == 0 ? Vec2{-0.0f, 0.0f} : Vec2{uniform(-20, 20), uniform(-20, 20)};
    twins.push_back(MakeTwin(ours, theirs, dynamic, at, uniform(0.1f, 5),
                             i % 5 == 0 ? 0 : uniform(0, 3), i + 1));
  }
  const float dts[] = {1.0f / 60, 0.02f, 1.0f / 30};
  int asleep = 0, capped = 0;  // what the script must have reached, seen in Box2D's world
  for (int step = 0; step < 1500; ++step) {
    const bool quiet = (step / 150) % 2 == 1;  // long enough for every body to fall asleep
    for (Twin& t : twins) {
      const int action = static_cast<int>(random() % 100);
      if (quiet && action < 98) continue;
      if (action < 50) {
        const float scale = action < 5 ? 500.0f : 2.0f;
        const Vec2 impulse{uniform(-scale, scale), uniform(-scale, scale)};
        ours.ApplyImpulse(t.ours, impulse);
        t.theirs->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
      } else if (action < 56) {
        Vec2 v{uniform(-3, 3), uniform(-3, 3)};
        if (action == 50) v = {0, 0};
        if (action == 51) v = {-0.0f, 0.001f};
        ours.SetVelocity(t.ours, v);
        t.theirs->SetLinearVelocity({v.x, v.y});
      } else if (action < 62) {
        Vec2 at{uniform(-20, 20), uniform(-20, 20)};
        if (action == 56) at.x = -0.0f;
        ours.SetPose(t.ours, at, 0);
        t.theirs->SetTransform({at.x, at.y}, 0);
      }
    }
    const float dt = dts[step % 3];
    ours.Step(dt);
    theirs.Step(dt, 1, 1);

    const std::vector<BodyId>& moved = ours.MovedBodies();
    for (std::size_t k = 0; k < twins.size(); ++k) {
      const Twin& t = twins[k];
      const Vec2 p = ours.GetPose(t.ours).position;
      const Vec2 v = ours.GetVelocity(t.ours);
      const b2Vec2 bp = t.theirs->GetPosition();
      const b2Vec2 bv = t.theirs->GetLinearVelocity();
      ASSERT_TRUE(SameBits(p.x, bp.x) && SameBits(p.y, bp.y))
          << "body " << k << " step " << step << ": at " << p.x << ", " << p.y << " against "
          << bp.x << ", " << bp.y;
      ASSERT_TRUE(SameBits(v.x, bv.x) && SameBits(v.y, bv.y))
          << "body " << k << " step " << step << ": velocity " << v.x << ", " << v.y << " against "
          << bv.x << ", " << bv.y;
      const bool listed = std::find(moved.begin(), moved.end(), t.ours) != moved.end();
      ASSERT_EQ(listed, t.theirs->IsAwake()) << "body " << k << " step " << step;
      asleep += !t.theirs->IsAwake();
      capped += bv.Length() * dt >= 1.999f;
    }
  }
  EXPECT_GT(asleep, 1000);
  EXPECT_GT(capped, 10);
}

}  // namespace
