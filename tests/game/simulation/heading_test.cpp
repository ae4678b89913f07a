// A turning element's up axis: a blend towards the heading made a unit vector again, kept as that
// vector by the transform, whose angle comes out as SetUp's whenever it is asked for.
#include "game/simulation/Heading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

class HeadingTest : public EngineFixture {
 protected:
  void SetUp() override {
    Load([](engine::Scene&) {});
  }
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST_F(HeadingTest, TurnsByTheBlendAndKeepsTheUpAxisAsAUnitVector) {
  struct Case {
    const char* name;
    engine::Vec2 from;  // the up axis before
    engine::Vec3 towards;
    float t;
    engine::Vec2 expected;  // the up axis after
  };
  const float s = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {"two thirds of a right angle", {0, 1}, {1, 0, 0}, 2.0f / 3, {0.894427f, 0.447214f}},
      {"all the way", {0, 1}, {s, -s, 0}, 1, {s, -s}},
      {"not at all", {s, s}, {-1, 0, 0}, 0, {s, s}},
      {"straight behind, half way: no length, no turn", {0, 1}, {0, -1, 0}, 0.5f, {0, 1}},
      {"the zero heading, all the way: no turn", {1, 0}, {0, 0, 0}, 1, {1, 0}},
      {"the zero heading, a third: only shortened", {1, 0}, {0, 0, 0}, 1.0f / 3, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& o = scene().CreateObject("turning");
    o.transform().SetFacing(c.from);
    const engine::Vec2 up = Heading::Turn(o.transform(), c.towards, c.t);
    EXPECT_NEAR(up.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(up.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(std::hypot(up.x, up.y), 1.0f, 1e-6f);
    // The transform gives the very vector back, and the angle SetUp would have set for it.
    const engine::Vec3 asked = o.transform().up();
    EXPECT_EQ(Bits(asked.x), Bits(up.x));
    EXPECT_EQ(Bits(asked.y), Bits(up.y));
    engine::Object& set = scene().CreateObject("set");
    set.transform().SetUp(engine::Vec3(up));
    EXPECT_EQ(Bits(o.transform().rotation()), Bits(set.transform().rotation()));
  }
}

// The facing is the object's own: a turn by degrees replaces it, and under a parent the up axis
// and the placement of children are those of the angle it stands for.
TEST_F(HeadingTest, AFacingGivesWayToDegreesAndToAParent) {
  engine::Object& o = scene().CreateObject("turning");
  o.transform().SetFacing({1, 0});
  EXPECT_FLOAT_EQ(o.transform().rotation(), -90);
  o.transform().SetRotation(180);
  EXPECT_FALSE(o.transform().hasFacing());
  EXPECT_NEAR(o.transform().up().y, -1, 1e-6f);

  engine::Object& parent = scene().CreateObject("parent");
  parent.transform().SetRotation(90);
  engine::Object& child = scene().CreateObject("child");
  child.SetParent(&o);
  child.transform().SetLocalPosition({0, 1, 0});
  o.transform().SetFacing({1, 0});
  EXPECT_NEAR(child.transform().position().x, 1, 1e-6f);  // one along the facing
  o.SetParent(&parent, false);  // the facing is now in the parent's axes, turned a right angle
  EXPECT_NEAR(o.transform().up().x, 0, 1e-6f);
  EXPECT_NEAR(o.transform().up().y, 1, 1e-6f);
  // Turned under a parent, the facing is given as SetUp in world space.
  const engine::Vec2 up = Heading::Turn(o.transform(), {-1, 0, 0}, 1);
  EXPECT_NEAR(up.x, -1, 1e-6f);
  EXPECT_NEAR(up.y, 0, 1e-6f);
}

}  // namespace
