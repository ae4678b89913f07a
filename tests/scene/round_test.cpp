// The round as a whole, on the real game scene: spawn, conversions, wins and draws, the game-over
// delay, pause, reload.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/Holder.h"
#include "game/collections/Collection.h"
#include "game/collections/ManCollection.h"
#include "game/settings/ManOption.h"
#include "game/simulation/Cam.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementIndicator.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManGameUI.h"
#include "game/simulation/ManTime.h"
#include "game/simulation/ManWin.h"
#include "game/simulation/SceneLoader.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

class GameTest : public GameSceneFixture {
 protected:
  void SetUp() override { LoadGame(0); }
  int Total(const char* key) { return engine.prefs().GetInt(key); }
  int Wins() { return log.Count("ManWin | Win | WIN name = ") - log.Count("WIN name = NULL"); }
  // Steps until the running round has spawned its elements.
  void UntilSpawned() {
    ASSERT_TRUE(StepUntil([] { return ManGame::i && ManGame::i->gameStart; }, 10));
  }
  int InPlay() {
    return static_cast<int>(data().rock->list.size() + data().paper->list.size() +
                            data().scissors->list.size());
  }
};

TEST_F(GameTest, FirstRoundSpawnsTheDefaultCountPerKindInsideTheSpawnRectangle) {
  Step(1);  // the round starts, and spawns at the end of the same frame
  EXPECT_EQ(ManGame::i->round, 1);
  ASSERT_TRUE(ManGame::i->gameStart);
  // Arena 8, offset 0.9, a 1080 x 1920 screen whose free area of 847 x 1562 pixels leaves the
  // view 635.92 x 1350.92 after 2.5 world units on the high sides: x reaches
  // 0.8 x 8 x 635.92 / 1350.92 and y 0.8 x 8, either side.
  EXPECT_NEAR(ManElement::i->xWorldMax, 3.01268f, 1e-4);
  EXPECT_NEAR(ManElement::i->yWorldMax, 6.4f, 1e-4);
  int count = ManElement::i->count;
  EXPECT_GT(count, 0);
  EXPECT_EQ(static_cast<int>(ManElement::i->activeElementList.size()), 3 * count);
  EXPECT_EQ(InPlay(), 3 * count);
  for (auto& o : ManElement::i->activeElementList) {
    engine::Vec3 p = o->transform().position();
    EXPECT_LE(std::abs(p.x), 3.01268f);
    EXPECT_LE(std::abs(p.y), 6.4f);
  }
}

TEST_F(GameTest, EdgeZoneIsWiderOnTheLowSides) {
  UntilSpawned();
  engine::Camera& camera = *Cam::i->cam;
  engine::Object& probe = scene().CreateObject("Probe");
  struct Case {
    float vx, vy;
    bool edge;
  };
  // Offset 0.9: the edge is at 0.99 on the high sides and 0.11 on the low sides.
  for (Case c : {Case{0.5f, 0.5f, false}, Case{0.985f, 0.5f, false}, Case{0.995f, 0.5f, true},
                 Case{0.115f, 0.5f, false}, Case{0.105f, 0.5f, true}, Case{0.5f, 0.995f, true},
                 Case{0.5f, 0.105f, true}}) {
    probe.transform().SetPosition(camera.ViewportToWorldPoint({c.vx, c.vy, 0}));
    EXPECT_EQ(ManGame::i->CheckPositionOnScreenEdge(probe.transform()), c.edge)
        << c.vx << ", " << c.vy;
  }
}

TEST_F(GameTest, AWinBoostsWhileAKindIsGoneCountsTheTotalsAndStartsTheNextRoundAfterTheDelay) {
  float highest = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        highest = std::max(highest, engine::Time::timeScale());
        return Wins() == 1;
      },
      60 * 200));
  EXPECT_FLOAT_EQ(highest, ManWin::i->endBoostTimeScale);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Total("sim"), 1);
  EXPECT_EQ(Total("totalRockWin") + Total("totalPaperWin") + Total("totalScissorsWin"), 1);
  EXPECT_FALSE(ManGame::i->gameStart);
  EXPECT_TRUE(ManGameUI::i->winIconObj->activeSelf());
  EXPECT_FALSE(ManGameUI::i->drawIconObj->activeSelf());
  Step(1);
  EXPECT_EQ(InPlay(), 0);  // every element goes in the frame of the win
  // The next round starts winDelay seconds later.
  int frames = static_cast<int>(ManWin::i->winDelay * 60);
  Step(frames - 5);
  EXPECT_EQ(ManGame::i->round, 1);
  Step(10);
  EXPECT_EQ(ManGame::i->round, 2);
}

TEST_F(GameTest, ACollectionSwitchEndsTheRoundAsADrawAndCountsNothing) {
  UntilSpawned();
  Step(30);
  Press("Next Collection");
  EXPECT_TRUE(log.Contains("ManWin | Win | WIN name = NULL"));
  EXPECT_EQ(Total("sim"), 0);
  EXPECT_TRUE(ManGameUI::i->drawIconObj->activeSelf());
  EXPECT_TRUE(ManGameUI::i->drawTitleObj->activeSelf());
  EXPECT_FALSE(ManGameUI::i->winTitleObj->activeSelf());
  EXPECT_EQ(ManCollection::i->currentCollection.get(), ManCollection::i->collectionList[1].get());
  Step(static_cast<int>(ManWin::i->winDelay * 60) + 5);
  EXPECT_EQ(ManGame::i->round, 2);
}

// Round ends during the game-over delay end no round: exactly one next round follows, and no
// leftover win check declares a round that nobody played.
TEST_F(GameTest, EndsDuringTheGameOverDelayAreIgnoredAndOnlyPlayedRoundsCount) {
  UntilSpawned();
  Press("Next Collection");  // the round ends as a draw
  int winLines = log.Count("ManWin | Win | ");
  Step(20);
  Press("Next Collection");               // during the delay
  ManOption::i->ChangeCount_PointerUp();  // a count slider release, also during the delay
  EXPECT_EQ(log.Count("ManWin | Win | "), winLines);
  EXPECT_EQ(log.Count("WinDelayAndStart"), 1);
  Step(static_cast<int>(ManWin::i->winDelay * 60) + 5);
  EXPECT_EQ(ManGame::i->round, 2);
  Step(60);  // the new round runs: nobody has won it
  EXPECT_EQ(ManGame::i->round, 2);
  EXPECT_EQ(Wins(), 0);
  EXPECT_EQ(Total("sim"), 0);
  EXPECT_GT(InPlay(), 0);
}

TEST_F(GameTest, ARoundEndedBeforeItsSpawnLaysOutNothing) {
  UntilSpawned();
  Press("Next Collection");
  Step(static_cast<int>(ManWin::i->winDelay * 60) + 5);  // the next round has spawned
  ManGame::i->GameStart();
  Press("Next Collection");  // in the same frame as the round start
  Step(2);
  EXPECT_EQ(InPlay(), 0);
  EXPECT_FALSE(ManGame::i->gameStart);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameTest, ConversionPlaysTheJoinedKindsSoundAndMovesTheCounts) {
  UntilSpawned();
  // Put a rock right on a paper: the rock turns into paper at the next physics step.
  engine::Ref<Element> rock = data().rock->list.front();
  engine::Ref<Element> paper = data().paper->list.front();
  std::size_t rocks = data().rock->list.size(), papers = data().paper->list.size();
  auto& recording = dynamic_cast<engine::RecordingAudioBackend&>(engine.audio().Backend());
  int knocks =
      recording.Count(engine::AudioEvent::Kind::PlayOneShot, data().paper->winClip->Name());
  // Everything else far away, so that only this pair touches.
  float x = 100;
  for (auto* kind : {data().rock.get(), data().paper.get(), data().scissors.get()})
    for (auto& e : kind->list) e->transform().SetPosition({x += 3, 100, 0});
  rock->transform().SetPosition({0, 0, 0});
  paper->transform().SetPosition({0.1f, 0, 0});
  Step(3);
  EXPECT_EQ(rock->type.get(), data().paper.get());
  EXPECT_EQ(rock->object().tag(), data().paper->typeTag);
  EXPECT_EQ(data().rock->list.size(), rocks - 1);
  EXPECT_EQ(data().paper->list.size(), papers + 1);
  EXPECT_GT(recording.Count(engine::AudioEvent::Kind::PlayOneShot, data().paper->winClip->Name()),
            knocks);
  EXPECT_EQ(ManElement::i->paperElementVisual->elementCountText->text, std::to_string(papers + 1));
}

TEST_F(GameTest, PausesNestAndTheLastReleaseRestoresTheSavedScale) {
  Step(2);
  ManTime::i->Stop();
  ManTime::i->Stop();
  ManTime::i->Continue();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  double before = engine::Time::time();
  Step(30);
  EXPECT_DOUBLE_EQ(engine::Time::time(), before);
  ManTime::i->Continue();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  ManTime::i->Continue();  // nothing outstanding: level stays 0, the saved scale comes back
  EXPECT_FLOAT_EQ(ManTime::i->level, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameTest, ReloadKeepsTheTotalsAndTheKindsAndStartsAgain) {
  ASSERT_TRUE(StepUntil([&] { return Wins() == 1; }, 60 * 200));
  ElementType* rock = data().rock.get();
  SceneLoader::Restart();
  Step(3);
  EXPECT_EQ(ManGame::i->round, 1);
  EXPECT_EQ(Total("sim"), 1);
  EXPECT_EQ(data().rock.get(), rock);
  EXPECT_EQ(ManCollection::i->typeList.front().get(), rock);
  EXPECT_EQ(InPlay(), 3 * ManElement::i->count);
}

}  // namespace
