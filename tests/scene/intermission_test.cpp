// The desktop's interstitial, an intermission card of the game's own: it pauses the game while
// it shows, shows the lifetime totals and the last round's winner, and closes after four
// seconds, on a click or on Escape, letting its pause go exactly once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/platform/interstitial.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/graphic.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManTime.h"
#include "game/store/AD.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"
#include "scene/EscapeCloses.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

class IntermissionTest : public GameSceneFixture {
 protected:
  void SetUp() override {
    engine::SetInterstitial(engine, std::make_shared<engine::CardInterstitial>());
    LoadGame();
  }
  void ShowCard() {
    scene().FindComponent<AD>()->ShowInterstitial();
    Step(1);
    ASSERT_TRUE(CardOpen());
  }
  bool CardOpen() { return Find("Intermission") != nullptr; }
  bool Paused() { return engine::Time::timeScale() == 0; }
};

TEST_F(IntermissionTest, TheCounterReachingItsLimitAtLoadShowsTheCard) {
  engine.prefs().SetInt("adTime", 5);
  engine.ReloadScene();
  Step(2);
  EXPECT_TRUE(CardOpen());
  EXPECT_TRUE(Paused());
}

TEST_F(IntermissionTest, ClosesAfterFourSecondsOnAClickOrOnEscapeAndResumes) {
  enum class Way { Timer, Click, Escape };
  for (Way way : {Way::Timer, Way::Click, Way::Escape}) {
    SCOPED_TRACE(static_cast<int>(way));
    ShowCard();
    EXPECT_TRUE(Paused());
    if (way == Way::Click) Press("Intermission");
    if (way == Way::Escape) {
      EXPECT_TRUE(scene::CloseTopmostPanel(engine));
    }
    Step(way == Way::Timer ? 200 : 20);  // 3.3 s: only the timer is still waiting
    EXPECT_EQ(CardOpen(), way == Way::Timer);
    Step(60);
    EXPECT_FALSE(CardOpen());
    EXPECT_FALSE(Paused());
    EXPECT_EQ(ManTime::i->level, 0);
  }
}

TEST_F(IntermissionTest, ClosingTwiceLetsGoOnePauseAndAnOpenRatingDialogKeepsTheGamePaused) {
  ManGame::i->round = 9;
  ManGame::i->GameStart();  // round 10: the rating dialog
  Step(1);
  ShowCard();
  EXPECT_EQ(ManTime::i->level, 2);
  Press("Intermission");
  scene::CloseTopmostPanel(engine);  // the card is still the topmost while it closes
  Step(30);
  EXPECT_FALSE(CardOpen());
  EXPECT_EQ(ManTime::i->level, 1);
  EXPECT_TRUE(Paused());
  Press("Not Now Button");
  Step(30);
  EXPECT_FALSE(Paused());
}

TEST_F(IntermissionTest, ShowsTheTotalsAndTheLastRoundOnceOneHasEnded) {
  engine::PrefsStore& p = engine.prefs();
  p.SetInt("sim", 42);
  p.SetInt("totalRockWin", 20);
  p.SetInt("totalPaperWin", 12);
  p.SetInt("totalScissorsWin", 10);
  ShowCard();
  EXPECT_EQ(TextOf("Intermission Simulations Value"), "42");
  EXPECT_EQ(TextOf("Intermission Rock Value"), "20");
  EXPECT_EQ(TextOf("Intermission Scissors Value"), "10");
  EXPECT_FALSE(Find("Intermission Last Round")->activeSelf());  // no round has ended in this run
  Press("Intermission");
  Step(30);

  auto* record = Immortal::i->object().GetComponent<LastRoundRecord>();
  scene::GameData& d = scene::SharedGameData(engine);
  for (ElementType* winner : {d.scissors.get(), static_cast<ElementType*>(nullptr)}) {
    record->ended = true;
    record->winner = winner;
    ShowCard();
    EXPECT_TRUE(Find("Intermission Last Round")->activeSelf());
    EXPECT_EQ(TextOf("Intermission Winner Name"), winner ? "Scissors" : "Draw");
    EXPECT_EQ(Find("Intermission Winner Picture")->GetComponent<engine::UiImage>()->sprite,
              winner ? winner->typeSprite : d.drawPicture);
    Press("Intermission");
    Step(30);
  }
}

}  // namespace
