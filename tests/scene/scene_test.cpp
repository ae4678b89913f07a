// The interface of the game scene used the way a player does, with pointer presses.
#include <gtest/gtest.h>

#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "game/simulation/ManGame.h"
#include "scene/EscapeCloses.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

class SceneTest : public GameSceneFixture {
 protected:
  void SetUp() override { LoadGame(); }
};

TEST_F(SceneTest, ResetNeedsAHoldAndThenReloadsTheScene) {
  Step(120);
  OpenOptions();
  // The last row, at the end of the page.
  Find("Options Scroll")->GetComponent<engine::ScrollView>()->SetVerticalNormalizedPosition(0);
  Step(2);
  engine::PointerInput& pointer = engine::PointerOf(engine);
  // A tap does nothing.
  pointer.Press(CentreOf("Reset"));
  Step(10);
  pointer.Release(CentreOf("Reset"));
  Step(40);
  EXPECT_FALSE(log.Contains("ManOption | SetDefault | "));
  // A hold resets and reloads: the round count starts again.
  std::uint64_t loads = engine.loadCount();
  pointer.Press(CentreOf("Reset"));
  Step(90);
  EXPECT_TRUE(log.Contains("ManOption | SetDefault | "));
  EXPECT_EQ(engine.loadCount(), loads + 1);
  pointer.Release(CentreOf("Reset"));
  Step(2);
  EXPECT_EQ(ManGame::i->round, 1);
}

TEST_F(SceneTest, EscapeClosesTheOpenPanel) {
  EXPECT_FALSE(scene::CloseTopmostPanel(engine));  // nothing open
  OpenOptions();
  EXPECT_TRUE(scene::CloseTopmostPanel(engine));
  Step(30);
  EXPECT_FALSE(Find("Options")->activeInHierarchy());
}

}  // namespace
