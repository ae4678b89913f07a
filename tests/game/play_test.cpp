// The game scene as a player meets it: where the elements live, the controls, the game-over panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/collections/ManCollection.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "scene/game_scene.h"
#include "tests/support/engine_fixture.h"

namespace {

class PlayTest : public EngineFixture {
 protected:
  void SetUp() override {
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    Step(2);
  }
  engine::Rect ScreenRectOf(const char* name) {
    return Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
  }
};

// At 1080 x 1920 with the default rounds, no element centre goes under the top bar from the
// spawn to the win, over three rounds.
TEST_F(PlayTest, ElementsStayBelowTheTopBarForAWholeRound) {
  ASSERT_EQ(engine.screenWidth(), 1080);
  ASSERT_EQ(engine.screenHeight(), 1920);
  const float barBottom = ScreenRectOf("Top Bar").y;
  ASSERT_GT(barBottom, 1500);
  float highest = 0;
  int rounds = ManGame::i->round;
  int checkedFrames = 0;
  bool ended = StepUntil(
      [&] {
        if (ManGame::i->round >= rounds + 3) return true;
        auto* camera = engine::Camera::main();
        for (auto& kind : ManCollection::i->typeList)
          for (auto& element : kind->list)
            if (element)
              highest = std::max(highest, camera->WorldToScreenPoint(element->transform().position()).y);
        ++checkedFrames;
        return false;
      },
      60 * 300);
  ASSERT_TRUE(ended) << "the rounds did not end";
  EXPECT_GT(checkedFrames, 900);
  std::printf("highest element centre %.0f px, bar bottom %.0f px\n", highest, barBottom);
  EXPECT_LT(highest, barBottom);
  EXPECT_GT(highest, barBottom * 0.6f);  // the arena does reach up towards the bar
}

}  // namespace
