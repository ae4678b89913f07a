// Store and platform services: the advert pace (a stored counter of round starts, an advert when
// it has reached its limit), the rating prompt (its round, its never-again flag, the dialog's
// stars, smile and colours), web-only addresses, the build switches, the screen-size watch and
// the one object that survives reloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/interstitial.h"
#include "engine/platform/player_presence.h"
#include "engine/platform/screen_sleep.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/Holder.h"
#include "game/presentation/ManCanvas.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManTime.h"
#include "game/simulation/ManWin.h"
#include "game/store/AD.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"
#include "game/store/ManPlatform.h"
#include "game/store/ManStore.h"
#include "game/store/ManStoreRating.h"
#include "game/store/PlatformSetActive.h"
#include "game/store/RatingStar.h"
#include "game/store/ResizeScreen.h"
#include "game/store/Url.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

using engine::Object;
using engine::Scene;

class StoreTest : public GameSceneFixture {
 protected:
  engine::PrefsStore& prefs() { return engine.prefs(); }
  // The "n" of every "adTime = n" line so far.
  std::vector<int> AdTimesLogged() const {
    std::vector<int> out;
    const std::string mark = "AD | TryAd | adTime = ";
    for (const auto& line : log.lines())
      if (line.text.rfind(mark, 0) == 0) out.push_back(std::stoi(line.text.substr(mark.size())));
    return out;
  }
  engine::RecordingInterstitial& adverts() {
    return dynamic_cast<engine::RecordingInterstitial&>(engine::InterstitialOf(engine));
  }
  // A round driver and the pacing component after it, as in the game scene.
  void LoadAdScene(int timesForShow) {
    Load([this, timesForShow](Scene& s) {
      s.CreateObject("Managers").AddComponent<ManGame>();
      auto& ad = s.CreateObject("Store").AddComponent<AD>();
      ad.interstitialAdObject = &engine::InterstitialOf(engine);
      ad.timesForShowInterstitial = timesForShow;
    });
    Step(1);
  }
};

// ---------------------------------------------------------------------------------------------
// Advert pace

TEST_F(StoreTest, EveryThirdCountedEventShowsAnAdvertWithALimitOfTwoAcrossARestart) {
  struct Event {
    const char* what;
    int logged, stored, presented;
  };
  const Event events[] = {
      {"the load", 0, 1, 0},
      {"round 2", 1, 2, 0},
      {"the load after a restart", 2, 0, 1},  // the count went on where it stopped
      {"round 2 after the restart", 0, 1, 1},
  };
  LoadAdScene(2);
  for (std::size_t k = 0; k < std::size(events); ++k) {
    const Event& e = events[k];
    if (k == 1 || k == 3) ManGame::i->GameStart();
    if (k == 2) {
      engine.ReloadScene();
      Step(1);
    }
    SCOPED_TRACE(e.what);
    ASSERT_EQ(AdTimesLogged().size(), k + 1);
    EXPECT_EQ(AdTimesLogged().back(), e.logged);
    EXPECT_EQ(prefs().GetInt("adTime"), e.stored);
    EXPECT_EQ(adverts().presented(), e.presented);
  }
}

TEST_F(StoreTest, ACounterLeftAboveTheLimitShowsAtOnceAndShowInterstitialLeavesTheCounter) {
  prefs().SetInt("adTime", 7);
  LoadAdScene(2);
  EXPECT_EQ(AdTimesLogged(), std::vector<int>{7});
  EXPECT_EQ(prefs().GetInt("adTime"), 0);
  EXPECT_EQ(adverts().presented(), 1);

  engine.scene().FindComponent<AD>()->ShowInterstitial();
  EXPECT_EQ(adverts().presented(), 2);
  EXPECT_EQ(prefs().GetInt("adTime"), 0);
  EXPECT_EQ(AdTimesLogged().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// When the rating prompt comes

TEST_F(StoreTest, ThePromptComesOnItsRoundOnlyAndNeverOnceTheFlagIsStored) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE("stored flag " + std::to_string(flag));
    prefs().SetInt("storeRating", flag);
    int dialogs = 0;
    Load([&dialogs](Scene& s) {
      auto& rating = s.CreateObject("Store Rating").AddComponent<ManStoreRating>();
      rating.roundForShow = 3;
      rating.storeRatingPrefab = {"Dialog", [&dialogs](Object&) { ++dialogs; }};
      Object& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<Holder>();
      canvas.AddComponent<ManCanvas>();
      s.CreateObject("Managers").AddComponent<ManGame>();
    });
    std::vector<int> shownOn;
    for (int round = 1; round <= 4; ++round) {
      int before = dialogs;
      if (round == 1)
        Step(1);  // the first round starts with the scene, after the prompt's manager
      else
        ManGame::i->GameStart();
      ASSERT_EQ(ManGame::i->round, round);
      if (dialogs > before) shownOn.push_back(round);
    }
    EXPECT_EQ(shownOn, flag == 1 ? std::vector<int>{} : std::vector<int>{3});
  }
}

// ---------------------------------------------------------------------------------------------
// The rating dialog of the game scene

class RatingDialogTest : public StoreTest {
 protected:
  void SetUp() override { LoadGame(); }
  // Starts round 10, whose start opens the dialog, and lets the dialog start.
  void OpenDialog() {
    ManGame::i->round = 9;
    ManGame::i->GameStart();
    Step(1);
    ASSERT_NE(Find("Store Rating Dialog"), nullptr);
  }
  engine::Color ImageColour(const char* name) {
    return Find(name)->GetComponent<engine::UiImage>()->color;
  }
  engine::Color TextColour(const char* name) {
    return Find(name)->GetComponent<engine::Text>()->color;
  }
  std::string StarName(int k) { return "Rating Star " + std::to_string(k + 1); }
  bool Full(int k) {
    Object* star = Find(StarName(k));
    return star->GetComponent<engine::UiImage>()->sprite ==
           star->GetComponent<RatingStar>()->starFull;
  }
  bool Shows(const std::string& name) { return Find(name)->activeSelf(); }
  // Lets the interface animations run their course (the game is paused; they run in real time).
  void Settle() { Step(40); }
  bool Paused() { return engine::Time::timeScale() == 0; }
};

void ExpectColour(engine::Color c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-5);
  EXPECT_NEAR(c.g, g, 1e-5);
  EXPECT_NEAR(c.b, b, 1e-5);
  EXPECT_NEAR(c.a, 1, 1e-5);
}

TEST_F(RatingDialogTest, ColoursFollowTheChosenStarFromTheLowEndThroughBlackToTheHighEnd) {
  struct Row {
    float light[3], dark[3];
  };
  const Row rows[] = {
      {{1, 1, 1}, {0.5f, 0, 0}},        {{1, 1, 1}, {0.25f, 0, 0}}, {{1, 1, 1}, {0, 0, 0}},
      {{0.5f, 1, 0.5f}, {0, 0.25f, 0}}, {{0, 1, 0}, {0, 0.5f, 0}},
  };
  OpenDialog();
  for (int k = 4; k >= 0; --k) {  // downwards, so each row is set from another
    SCOPED_TRACE(StarName(k));
    Press(StarName(k));
    const Row& row = rows[k];
    for (const char* light : {"Rating Panel", "Rating Smile Left Eye", "Rating Mouth 1"})
      ExpectColour(ImageColour(light), row.light[0], row.light[1], row.light[2]);
    for (const char* dark : {"Rating Smile", "Rating Star 1", "Rate Button"})
      ExpectColour(ImageColour(dark), row.dark[0], row.dark[1], row.dark[2]);
    for (const char* dark : {"Rate the APP Label", "not now Label"})
      ExpectColour(TextColour(dark), row.dark[0], row.dark[1], row.dark[2]);
  }
}

TEST_F(RatingDialogTest, OpensPausedAtTheLowestStarAndStarFourOfFiveShowsItsMouthWithoutTheButton) {
  OpenDialog();
  Settle();
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Full(0));
  EXPECT_FALSE(Full(1));
  EXPECT_TRUE(Shows("Rating Mouth 1"));

  Press(StarName(3));
  Settle();
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Full(k), k <= 3) << StarName(k);
    EXPECT_EQ(Shows("Rating Mouth " + std::to_string(k + 1)), k == 3) << "mouth " << k + 1;
  }
  EXPECT_FALSE(Shows("Rate Button"));
}

TEST_F(RatingDialogTest, TheTopStarGrowsWhilePausedAndShowsTheButtonALowerStarHidesItAgain) {
  OpenDialog();
  Press(StarName(4));
  Settle();
  EXPECT_TRUE(Paused());
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Full(k)) << StarName(k);
  Object* top = Find(StarName(4));
  engine::Vec3 grown = top->GetComponent<RatingStar>()->scaleForSelectedFiveStars;
  EXPECT_NEAR(top->transform().localScale().x, grown.x, 1e-4);
  EXPECT_TRUE(Shows("Rate Button"));

  Press(StarName(1));
  Settle();
  EXPECT_FALSE(Shows("Rate Button"));
  EXPECT_NEAR(top->transform().localScale().x, grown.x, 1e-4);  // nothing shrinks it
}

// RATE thanks the player, stores the answer, opens the project page when the build has one
// (nothing without), then closes and resumes; "not now" only closes and resumes.
TEST_F(RatingDialogTest, RatingThanksStoresTheFlagAndOpensThePageIfAnyNotNowOnlyResumes) {
  auto& opener = dynamic_cast<engine::RecordingAddressOpener&>(engine::AddressOpenerOf(engine));
  struct Case {
    const char* what;
    bool rate;
    const char* page;
  };
  for (Case c :
       {Case{"not now", false, "https://example.org/rps-arena/"}, Case{"rate, no page", true, ""},
        Case{"rate, a page", true, "https://example.org/rps-arena/"}}) {
    SCOPED_TRACE(c.what);
    prefs().DeleteAll();
    engine::AppIdentityOf(engine).projectPage = c.page;
    engine.ReloadScene();
    Step(2);
    std::size_t opened = opener.opened().size();
    OpenDialog();
    if (c.rate) {
      Press(StarName(4));
      Settle();
      Press("Rate Button");
      Step(2);
      EXPECT_EQ(Find("Rate the APP Label")->GetComponent<engine::Text>()->text, "Thank you!");
      EXPECT_EQ(prefs().GetInt("storeRating"), 1);
      EXPECT_TRUE(Paused());  // the thanks stays a moment
      Step(60);
    } else {
      Press("Not Now Button");
    }
    Settle();
    EXPECT_EQ(Find("Store Rating Dialog"), nullptr);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(ManTime::i->level, 0);
    EXPECT_EQ(prefs().GetInt("storeRating"), c.rate ? 1 : 0);
    EXPECT_EQ(opener.opened().size() - opened, c.rate && *c.page ? 1u : 0u);
    // The next load asks again only when the player has not rated.
    engine.ReloadScene();
    Step(2);
    ManGame::i->round = 9;
    ManGame::i->GameStart();
    Step(1);
    EXPECT_EQ(Find("Store Rating Dialog") != nullptr, !c.rate);
    if (!c.rate) {
      Press("Not Now Button");
      Settle();
    }
  }
}

TEST_F(RatingDialogTest, WithNobodyAtTheScreenTheDialogAnswersNotNowByItself) {
  engine::SetPlayerPresent(engine, false);
  OpenDialog();
  EXPECT_TRUE(Paused());
  Step(150);  // two seconds and the closing animation
  EXPECT_EQ(Find("Store Rating Dialog"), nullptr);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(prefs().GetInt("storeRating"), 0);
  EXPECT_TRUE(log.Contains("nobody at the screen: Not Now Button"));
}

// ---------------------------------------------------------------------------------------------
// Addresses

TEST_F(StoreTest, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/rps-arena/", true},
      {"HTTP://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=rps", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {" https://example.org", false},
  };
  auto& opener = dynamic_cast<engine::RecordingAddressOpener&>(engine::AddressOpenerOf(engine));
  Url* url = nullptr;
  Load([&url](Scene& s) { url = &s.CreateObject("Link").AddComponent<Url>(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::size_t before = opener.opened().size();
    log.Clear();
    url->url = c.url;
    url->OpenPlatformURL();
    EXPECT_EQ(opener.opened().size(), before + (c.opened ? 1 : 0));
    EXPECT_EQ(log.Contains("address | Open | refused"), !c.opened);
  }
  // An empty address opens nothing and is not a refusal.
  log.Clear();
  url->url.clear();
  url->OpenPlatformURL();
  EXPECT_FALSE(log.Contains("address | Open"));
}

// ---------------------------------------------------------------------------------------------
// Build switches and the screen

TEST_F(StoreTest, OnlyTheWebBuildShowsOrHidesPlatformObjects) {
  struct Case {
    bool webBuild, flag, editActive, expected;
  };
  const Case cases[] = {
      {false, true, false, false},
      {false, false, true, true},  // the object keeps its state
      {true, true, false, true},
      {true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "web " << c.webBuild << " flag " << c.flag << " on " << c.editActive);
    Object* target = nullptr;
    Load([&](Scene& s) {
      s.CreateObject("Managers").AddComponent<ManStore>().yandexGames = c.webBuild;
      target = &s.CreateObject("Target");
      target->SetActive(c.editActive);
      auto& set = s.CreateObject("Switch").AddComponent<PlatformSetActive>();
      set.obj = target;
      set.yandexGames = c.flag;
    });
    Step(1);
    EXPECT_EQ(target->activeSelf(), c.expected);
  }
}

// A desktop reloads the scene for a new window size once that size has held for 0.3 s of real
// time, so a drag of the window's edge (a new size every frame) reloads once, at its end.
TEST_F(StoreTest, ADesktopRestartsOnceANewSizeHasHeldAPhoneNever) {
  struct Case {
    bool pc;
    int dw, dh;
    bool restarts;
  };
  const Case cases[] = {
      {true, 40, 0, true}, {true, 0, -40, true}, {true, 0, 0, false}, {false, 40, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pc " << c.pc << " by " << c.dw << " x " << c.dh);
    engine.SetScreenSize(1080, 1920);
    Load([&c](Scene& s) {
      Object& o = s.CreateObject("Store");
      o.AddComponent<ManPlatform>().pc = c.pc;
      o.AddComponent<ResizeScreen>();
    });
    Step(2);
    std::uint64_t loads = engine.loadCount();
    // A drag: a pixel more every frame for half a second, then the size holds.
    for (int k = 1; k <= 30; ++k) {
      engine.SetScreenSize(1080 + c.dw * k / 30, 1920 + c.dh * k / 30);
      Step();
    }
    EXPECT_EQ(engine.loadCount(), loads);
    Step(15);  // 0.25 s
    EXPECT_EQ(engine.loadCount(), loads);
    Step(6);  // past 0.3 s; the new scene takes the new size as its own
    EXPECT_EQ(engine.loadCount(), loads + (c.restarts ? 1 : 0));
    Step(30);
    EXPECT_EQ(engine.loadCount(), loads + (c.restarts ? 1 : 0));
  }
}

TEST_F(StoreTest, TheSurvivorIsMadeOnceAndKeepsTheLastRoundAcrossThreeReloads) {
  LoadGame();
  ASSERT_TRUE(Immortal::i);
  Immortal* first = Immortal::i.get();
  scene::GameData& d = data();
  ManWin::i->Win(d.paper.get());
  for (int k = 0; k < 3; ++k) {
    engine.ReloadScene();
    Step(2);
  }
  int survivors = 0;
  for (const auto& o : scene().objects()) survivors += o->GetComponent<Immortal>() ? 1 : 0;
  EXPECT_EQ(survivors, 1);
  EXPECT_EQ(Immortal::i.get(), first);
  auto* record = first->object().GetComponent<LastRoundRecord>();
  EXPECT_TRUE(record->ended);
  EXPECT_EQ(record->winner.get(), d.paper.get());
}

TEST_F(StoreTest, TheDesktopSceneKeepsTheScreenAwakeOnlyWhileItPlaysAndNamesTheApp) {
  LoadGame();
  EXPECT_TRUE(ManPlatform::i->pc);
  EXPECT_FALSE(ManStore::i->yandexGames);
  auto& sleep = dynamic_cast<engine::RecordingScreenSleep&>(engine::ScreenSleepOf(engine));
  EXPECT_EQ(sleep.timeout(), engine::ScreenSleep::kNeverSleep);
  Press("Pause Button");
  Step();
  EXPECT_EQ(sleep.timeout(), engine::ScreenSleep::kSystemSetting);
  Press("Resume Button");
  Step();
  EXPECT_EQ(sleep.timeout(), engine::ScreenSleep::kNeverSleep);
  EXPECT_EQ(Find("App Name Label")->GetComponent<engine::Text>()->text, "RPS Arena");
  EXPECT_EQ(Find("App Version Label")->GetComponent<engine::Text>()->text, RPS_VERSION);
}

}  // namespace
