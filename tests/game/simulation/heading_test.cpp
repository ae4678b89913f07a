// A turning element's remembered up direction and turn give exactly what asking the transform
// each time gives: through settled turns, changes of heading, the zero heading, signed zeros and
// NaN, turns by others in between, and a parent.
#include "game/simulation/Heading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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

TEST_F(HeadingTest, GivesWhatTheTransformGivesToTheBit) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    engine::Vec3 heading;
    float turnedBy = 0;  // someone else turns both transforms first (0: nobody)
  };
  // A turn that settles (the same heading again and again), new headings, the zero heading in
  // both signs (turns nothing), a NaN heading, and turns by others between the same headings.
  const std::vector<Step> steps = {
      {{1, 1, 0}},     {{1, 1, 0}},     {{1, 1, 0}},     {{0, 0, 0}},      {{1, 1, 0}},
      {{-0.0f, 0, 0}}, {{1, 1, 0}},     {{0.3f, -2, 0}}, {{0.3f, -2, 0}},  {{1, 1, 0}, 45},
      {{1, 1, 0}},     {{1, 1, 0}, 45}, {{0, -1, 0}},    {{-0.0f, -1, 0}}, {{-0.0f, -1, 0}},
      {{kNaN, 1, 0}},  {{kNaN, 1, 0}},  {{0, 0, 0}},     {{0, 0, 0}, 60},  {{2, 0, 0}},
      {{2, -0.0f, 0}},
  };
  for (bool withParent : {false, true}) {
    SCOPED_TRACE(withParent ? "with a parent" : "without a parent");
    engine::Object& a = scene().CreateObject("remembered");
    engine::Object& b = scene().CreateObject("asked");
    if (withParent) {
      engine::Object& parent = scene().CreateObject("parent");
      parent.transform().SetRotation(30.5f);
      a.SetParent(&parent);
      b.SetParent(&parent);
    }
    Heading heading;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(k);
      const Step& s = steps[k];
      if (s.turnedBy != 0)
        for (engine::Object* o : {&a, &b}) o->transform().SetRotation(s.turnedBy);
      engine::Vec3 up = heading.Up(a.transform()), expectedUp = b.transform().up();
      for (int c = 0; c < 3; ++c) EXPECT_EQ(Bits((&up.x)[c]), Bits((&expectedUp.x)[c]));
      heading.TurnTo(a.transform(), s.heading);
      b.transform().SetUp(s.heading);
      EXPECT_EQ(Bits(a.transform().rotation()), Bits(b.transform().rotation()));
      EXPECT_EQ(Bits(a.transform().localRotation()), Bits(b.transform().localRotation()));
    }
  }
}

}  // namespace
