// The game scene as a player meets it: where the elements live, the controls, the game-over panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/scene_bridge.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/time.h"
#include "engine/platform/keys.h"
#include "engine/platform/player_presence.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/ManAudio.h"
#include "game/collections/ManCollection.h"
#include "game/settings/ManOption.h"
#include "game/settings/SliderElement.h"
#include "game/settings/ToggleSlider.h"
#include "game/simulation/Cam.h"
#include "game/simulation/DragAndDrop.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManTime.h"
#include "game/simulation/ManWin.h"
#include "scene/EscapeCloses.h"
#include "scene/GameOverDetails.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

class PlayTest : public GameSceneFixture {
 protected:
  void SetUp() override { LoadGame(); }
  void Keys(const std::vector<engine::KeyPress>& presses) {
    for (const auto& p : presses) engine::KeysOf(engine).Press(p.key, p.ctrl);
    Step(2);
  }
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The arena is laid on the play area, the window less the interface: in every window shape the
// view misses the top bar, the collections button and the control column, the spawn rectangle
// lies inside it, and over a whole default round the crowd spreads across most of the window
// while no element centre goes under a piece of the interface.
TEST_F(PlayTest, TheArenaFillsThePlayAreaAndStaysOffTheInterfaceInEveryWindowShape) {
  const char* interface[] = {"Top Bar",        "Collections Button", "Pause Button",
                             "Restart Button", "Speed Button",       "Help Button",
                             "Settings Button"};
  struct Shape {
    const char* what;
    engine::Vec2 size;
  };
  for (Shape shape : {Shape{"portrait", {1080, 1920}}, Shape{"landscape", {1600, 900}},
                      Shape{"square", {1000, 1000}}, Shape{"small", {800, 600}}}) {
    SCOPED_TRACE(shape.what);
    engine::Vec2 size = shape.size;
    engine.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    engine.LoadScene(scene::kGameSceneIndex);
    Step(30);  // the bar has grown in
    auto* camera = engine::Camera::main();
    const engine::Rect area = camera->ViewPixels(size);
    // The view takes a good part of the window (the crowd spreads past it, see below).
    EXPECT_GT(area.width * area.height, 0.4f * size.x * size.y);
    std::vector<engine::Rect> pieces;
    for (const char* name : interface) {
      pieces.push_back(ScreenRectOf(name));
      EXPECT_FALSE(Overlap(area, pieces.back())) << name;
    }
    engine::Vec3 low =
        camera->WorldToScreenPoint({-ManElement::i->xWorldMax, -ManElement::i->yWorldMax, 0});
    engine::Vec3 high =
        camera->WorldToScreenPoint({ManElement::i->xWorldMax, ManElement::i->yWorldMax, 0});
    EXPECT_TRUE(area.Contains(low.xy()) && area.Contains(high.xy()));
    EXPECT_NEAR(high.x - low.x, 0.8f * area.width, 1);

    float left = size.x, right = 0, bottom = size.y, top = 0;
    int under = 0;  // element centres seen under a piece of the interface, frame by frame
    int round = ManGame::i->round;
    bool ended = StepUntil(
        [&] {
          if (ManGame::i->round > round) return true;
          for (auto& kind : ManCollection::i->typeList)
            for (auto& element : kind->list)
              if (element) {
                engine::Vec3 p = camera->WorldToScreenPoint(element->transform().position());
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
                for (const engine::Rect& piece : pieces) under += piece.Contains(p.xy()) ? 1 : 0;
              }
          return false;
        },
        60 * 200);
    ASSERT_TRUE(ended) << "the round did not end";
    std::printf("%s %.0f x %.0f: area %.0f,%.0f %.0f x %.0f; crowd x %.0f..%.0f y %.0f..%.0f\n",
                shape.what, size.x, size.y, area.x, area.y, area.width, area.height, left, right,
                bottom, top);
    EXPECT_EQ(under, 0);
    EXPECT_GT(right - left, 0.75f * area.width);
    EXPECT_GT(top - bottom, 0.75f * area.height);
    EXPECT_GT(right - left, 0.6f * size.x);
    EXPECT_GT(top - bottom, 0.6f * size.y);
  }
}

}  // namespace

namespace {

using engine::Key;
using engine::KeyPress;

// A game of its own for one case: engine, headless clock and the game scene.
struct FreshGame {
  engine::Engine engine{engine::EngineConfig{}};
  engine::HeadlessHost host{engine};
  FreshGame() {
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    host.Step(2);
  }
  engine::Object* Find(const char* name) { return engine.scene().Find(name); }
  std::string TextOf(const char* name) { return Find(name)->GetComponent<engine::Text>()->text; }
};

// Each key press, on a fresh game, and what it must have done there.
TEST(PlayKeys, KeysActOnTheScene) {
  engine::LogCapture log;
  struct Case {
    const char* what;
    std::vector<KeyPress> presses;
    std::function<void(FreshGame&)> check;
  };
  const Case cases[] = {
      {"Space pauses",
       {{Key::Space}},
       [](FreshGame& g) {
         EXPECT_EQ(engine::Time::timeScale(), 0);
         EXPECT_EQ(ManTime::i->level, 1);
         EXPECT_TRUE(g.Find("Resume Button")->activeSelf());
         EXPECT_FALSE(g.Find("Pause Button")->activeSelf());
       }},
      {"Space twice resumes",
       {{Key::Space}, {Key::Space}},
       [](FreshGame& g) {
         EXPECT_EQ(engine::Time::timeScale(), 1);
         EXPECT_EQ(ManTime::i->level, 0);
         EXPECT_TRUE(g.Find("Pause Button")->activeSelf());
       }},
      {"R restarts", {{Key::R}}, [](FreshGame& g) { EXPECT_EQ(g.engine.loadCount(), 2u); }},
      {"F steps the speed",
       {{Key::F}},
       [](FreshGame& g) {
         EXPECT_EQ(g.engine.time().playSpeed, 2);
         EXPECT_EQ(g.TextOf("Speed Label"), "2\u00D7");
       }},
      {"F twice is 4x, and scaled time runs four times as fast",
       {{Key::F}, {Key::F}},
       [](FreshGame& g) {
         double before = engine::Time::time();
         g.host.Step(6);
         EXPECT_NEAR(engine::Time::time() - before, 6 * 4 / 60.0 * engine::Time::timeScale(), 1e-4);
       }},
      {"F thrice wraps to 1x",
       {{Key::F}, {Key::F}, {Key::F}},
       [](FreshGame& g) { EXPECT_EQ(g.engine.time().playSpeed, 1); }},
      {"M mutes music and effects",
       {{Key::M}},
       [](FreshGame&) {
         EXPECT_TRUE(ManAudio::MusicStoredOff());
         EXPECT_TRUE(ManAudio::SfxStoredOff());
       }},
      {"M twice turns both on",
       {{Key::M}, {Key::M}},
       [](FreshGame&) {
         EXPECT_FALSE(ManAudio::MusicStoredOff());
         EXPECT_FALSE(ManAudio::SfxStoredOff());
       }},
      {"Q quits", {{Key::Q}}, [](FreshGame& g) { EXPECT_TRUE(g.engine.quitRequested()); }},
      {"Ctrl+Q quits",
       {{Key::Q, true}},
       [](FreshGame& g) { EXPECT_TRUE(g.engine.quitRequested()); }},
      {"F11 asks for full screen",
       {{Key::F11}},
       [](FreshGame& g) { EXPECT_EQ(engine::KeysOf(g.engine).TakeFullscreenToggles(), 1); }},
      {"V asks to start or stop a recording, and the button shows that one runs",
       {{Key::V}},
       [](FreshGame& g) {
         EXPECT_EQ(engine::KeysOf(g.engine).TakeRecordingToggles(), 1);
         engine::KeysOf(g.engine).SetRecording(true);
         g.host.Step();
         EXPECT_EQ(g.TextOf("Record Label"), "\u25A0");
         engine::KeysOf(g.engine).SetRecording(false);
       }},
      {"H shows the help",
       {{Key::H}},
       [](FreshGame& g) { EXPECT_TRUE(g.Find("Help")->activeSelf()); }},
      {"? shows the help",
       {{Key::Question}},
       [](FreshGame& g) { EXPECT_TRUE(g.Find("Help")->activeSelf()); }},
      {"Escape closes the help first",
       {{Key::H}, {Key::Escape}},
       [](FreshGame& g) { EXPECT_FALSE(g.Find("Help")->activeSelf()); }},
      {"other keys do nothing",
       {{Key::Other}, {Key::A}},
       [](FreshGame& g) {
         EXPECT_EQ(engine::Time::timeScale(), 1);
         EXPECT_EQ(g.engine.loadCount(), 1u);
         EXPECT_FALSE(g.engine.quitRequested());
         EXPECT_FALSE(g.Find("Help")->activeSelf());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame g;
    for (const auto& p : c.presses) {
      engine::KeysOf(g.engine).Press(p.key, p.ctrl);
      g.host.Step(1);
    }
    g.host.Step(1);
    c.check(g);
  }
}

// Escape with the options open closes them, after a tap opened them.
// The game pauses while its window is away (in the background or minimised) and plays on when
// it is back, unless the player's switch (on until set, stored) says otherwise; a pause of the
// player's own outlasts the window's return.
TEST_F(PlayTest, TheGamePausesWhileItsWindowIsAwayWhenTheSwitchSaysSo) {
  auto away = [&](bool isAway) {
    engine::SetWindowInView(engine, !isAway);
    Step(2);
  };
  EXPECT_TRUE(Find("Pause when away Switch")->GetComponent<ToggleSlider>()->isOn);
  EXPECT_EQ(engine.prefs().GetInt("pauseAwayBool"), 1);
  away(true);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  away(false);
  EXPECT_EQ(engine::Time::timeScale(), 1);

  Press("Pause Button");
  away(true);
  away(false);
  EXPECT_EQ(engine::Time::timeScale(), 0);  // still the player's pause
  Press("Resume Button");
  Step();
  EXPECT_EQ(engine::Time::timeScale(), 1);

  Press("Pause when away Switch");
  EXPECT_EQ(engine.prefs().GetInt("pauseAwayBool"), 0);
  away(true);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  away(false);
  // Stored: the next load starts with the switch off.
  engine.ReloadScene();
  Step(2);
  EXPECT_FALSE(Find("Pause when away Switch")->GetComponent<ToggleSlider>()->isOn);
}

TEST_F(PlayTest, EscapeAndATapBesideTheOptionsCloseThem) {
  for (bool byTap : {false, true}) {
    SCOPED_TRACE(byTap ? "tap beside" : "Escape");
    Press("Settings Button");
    Step(30);
    ASSERT_TRUE(Find("Options")->activeInHierarchy());
    if (byTap) {
      engine::PointerInput& pointer = engine::PointerOf(engine);
      engine::Rect panel = ScreenRectOf("Options");
      engine::Vec2 beside{panel.x + panel.width / 2,
                          panel.y / 2};  // under the panel, over the arena
      pointer.Press(beside);
      Step(1);
      pointer.Release(beside);
    } else {
      engine::KeysOf(engine).Press(Key::Escape);
    }
    Step(40);
    EXPECT_FALSE(Find("Options")->activeInHierarchy());
    EXPECT_FALSE(Find("Options Backdrop")->activeInHierarchy());
  }
}

// Whatever point of the bar the pointer lands on, the count and arena sliders give whole numbers,
// and the label, the arena and the camera agree with them.
TEST_F(PlayTest, CountAndArenaSlidersGiveWholeNumbersThatEveryoneAgreesOn) {
  Press("Settings Button");
  Step(30);
  engine::PointerInput& pointer = engine::PointerOf(engine);
  for (float at : {0.0f, 0.137f, 0.5f, 0.731f, 0.996f, 1.0f}) {
    SCOPED_TRACE(at);
    for (const char* name : {"Arena size", "Elements per kind"}) {
      SCOPED_TRACE(name);
      engine::Rect bar = ScreenRectOf((std::string(name) + " Slider").c_str());
      engine::Vec2 p{bar.x + at * bar.width, bar.y + bar.height / 2};
      pointer.Press(p);
      Step(1);
      pointer.Release(p);
      Step(3);
      auto* slider = Find((std::string(name) + " Slider").c_str())->GetComponent<engine::Slider>();
      float v = slider->value();
      EXPECT_EQ(v, std::round(v));
      EXPECT_EQ(TextOf((std::string(name) + " Value").c_str()),
                std::to_string(static_cast<int>(v)));
      if (std::string(name) == "Arena size") {
        EXPECT_EQ(ManElement::i->areaSize, static_cast<int>(v));
        EXPECT_EQ(Cam::i->cam->orthographicSize, v);
      } else {
        EXPECT_EQ(ManElement::i->count, static_cast<int>(v));
      }
      if (at == 1.0f) {
        EXPECT_EQ(v, slider->maxValue());
      }
    }
  }
}

// The game-over panel names the winner, tells the round's game time and counts down to the next
// round, with the top bar still in view.
TEST_F(PlayTest, GameOverPanelNamesTheWinnerAndCountsDown) {
  engine::Ref<ElementType> winner;
  double startedAt = 0;
  ManWin::i->onRoundEnd.Subscribe([&](engine::Ref<ElementType> w) { winner = w; });
  ASSERT_TRUE(StepUntil(
      [&] {
        if (!winner) startedAt = ManGame::i->roundStartTime;
        return static_cast<bool>(winner);
      },
      60 * 200));
  double ranFor = engine::Time::time() - startedAt;
  Step(1);
  EXPECT_TRUE(Find("Game Over")->activeInHierarchy());
  EXPECT_TRUE(Find("Top Bar")->activeInHierarchy());
  EXPECT_EQ(TextOf("Winner Title"), "Winner");
  EXPECT_EQ(TextOf("Winner Name"), winner->name);
  EXPECT_EQ(TextOf("Round Time"), "Round time " + scene::GameOverDetails::RoundTime(ranFor));
  EXPECT_EQ(TextOf("Next Round Countdown"), "Next round in 3");
  Step(70);
  EXPECT_EQ(TextOf("Next Round Countdown"), "Next round in 2");
}

TEST(PlayText, RoundTimeReadsInSecondsThenMinutes) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (Case c : {Case{0, "0.0 s"}, Case{42.46, "42.5 s"}, Case{59.94, "59.9 s"}, Case{60, "1:00"},
                 Case{67.9, "1:07"}, Case{-1, "0.0 s"}})
    EXPECT_EQ(scene::GameOverDetails::RoundTime(c.seconds), c.text) << c.seconds;
}

// A pointer pressed on an element picks it up: it follows the pointer, keeping the grip, and stays
// where it is let go. Between drags the drag step is out of the frame pass.
TEST_F(PlayTest, ElementsCanBeDragged) {
  engine.AddSystem<app::SceneBridge>(engine);
  Step(70);                       // the elements have grown in
  engine::Time::SetTimeScale(0);  // hold everything else still
  auto* camera = engine::Camera::main();
  // The element with the most room around it, so the press lands on it and on no neighbour.
  std::vector<Element*> all;
  for (auto& kind : ManCollection::i->typeList)
    for (auto& e : kind->list)
      if (e) all.push_back(e.get());
  Element* picked = nullptr;
  float room = 0;
  for (Element* e : all) {
    float nearest = 1e9f;
    for (Element* other : all)
      if (other != e)
        nearest =
            std::min(nearest, (other->transform().position() - e->transform().position()).Length());
    if (nearest > room) room = nearest, picked = e;
  }
  ASSERT_NE(picked, nullptr);
  auto* drag = picked->object().GetComponent<DragAndDrop>();
  ASSERT_NE(drag, nullptr);
  EXPECT_FALSE(drag->inFramePass());
  engine::Vec3 start = picked->transform().position();
  engine::Vec3 grip = camera->WorldToScreenPoint(start);
  engine::Vec2 press{grip.x + 3, grip.y - 2};
  engine::PointerInput& pointer = engine::PointerOf(engine);
  pointer.Press(press);
  Step(1);
  engine::Vec2 to{press.x + 200, press.y + 120};
  pointer.Move(to);
  Step(2);
  EXPECT_TRUE(drag->inFramePass());
  pointer.Release(to);
  Step(2);
  EXPECT_FALSE(drag->inFramePass());
  engine::Vec3 moved = picked->transform().position();
  engine::Vec3 expected = camera->ScreenToWorldPoint({to.x - 3, to.y + 2, 0});
  EXPECT_NEAR(moved.x, expected.x, 0.02f);
  EXPECT_NEAR(moved.y, expected.y, 0.02f);
  EXPECT_GT(std::abs(moved.x - start.x), 1.0f);
  engine::Time::SetTimeScale(1);
}

}  // namespace

namespace {

double Luminance(engine::Color c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The contrast of a label as drawn: its background is the commonest colour in its rectangle, its
// text the drawn pixel nearest to the label's own colour (a glyph's inside).
double DrawnContrast(const engine::OffscreenRenderer& frame, engine::Rect r,
                     engine::Color textColour) {
  std::map<std::uint32_t, int> counts;
  std::vector<engine::Color> pixels;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      engine::Color c = frame.GetPixel(x, y);
      pixels.push_back(c);
      auto key = static_cast<std::uint32_t>(c.r * 255) << 16 |
                 static_cast<std::uint32_t>(c.g * 255) << 8 | static_cast<std::uint32_t>(c.b * 255);
      ++counts[key];
    }
  if (pixels.empty()) return 0;
  auto mode = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
              })->first;
  engine::Color bg{(mode >> 16 & 255) / 255.0f, (mode >> 8 & 255) / 255.0f, (mode & 255) / 255.0f,
                   1};
  engine::Color text = bg;
  float nearest = 1e9f;
  for (engine::Color c : pixels) {
    float d =
        std::abs(c.r - textColour.r) + std::abs(c.g - textColour.g) + std::abs(c.b - textColour.b);
    if (d < nearest) nearest = d, text = c;
  }
  double lb = Luminance(bg), lt = Luminance(text);
  return (std::max(lb, lt) + 0.05) / (std::min(lb, lt) + 0.05);
}

// Every main text of the interface, measured on drawn frames: at least 4.5 : 1.
TEST_F(EngineFixture, MainTextsContrastAtLeastFourAndAHalfToOne) {
  engine.prefs().SetInt("statisticsBool", 1);
  engine.prefs().SetInt("fpsBool", 1);
  engine.AddSystem<app::SceneBridge>(engine);
  scene::RegisterGameScene(engine);
  engine.LoadScene(scene::kGameSceneIndex);
  Step(40);
  auto& render = engine.AddSystem<engine::RenderSystem>(engine);
  auto frame =
      std::make_shared<engine::OffscreenRenderer>(engine.screenWidth(), engine.screenHeight());
  engine.FindSystem<app::SceneBridge>()->DrawInterfaceOn(render);
  // Only the measured frames are drawn.
  auto measure = [&](std::initializer_list<const char*> names) {
    render.SetBackend(frame);
    Step(1);
    render.SetBackend(nullptr);
    for (const char* name : names) {
      engine::Object* o = Find(name);
      ASSERT_NE(o, nullptr) << name;
      auto* text = o->GetComponent<engine::Text>();
      ASSERT_NE(text, nullptr) << name;
      double ratio = DrawnContrast(*frame, o->GetComponent<engine::RectTransform>()->ScreenRect(),
                                   text->color);
      std::printf("contrast %-32s %5.1f : 1\n", name, ratio);
      EXPECT_GE(ratio, 4.5) << name;
    }
  };
  measure({"Rock Count", "Simulations And Round Text", "Simulations And Round Caption",
           "Rock Wins Value", "Rock Wins Caption", "Frame Rate Text", "Frame Rate Caption",
           "Speed Label"});
  Press("Settings Button");
  Step(40);
  measure({"Options Title", "Game Tab Label", "Arena size Name", "Arena size Value",
           "Arena size Min", "Turning mode Name"});
  Find("Options Scroll")->GetComponent<engine::ScrollView>()->SetVerticalNormalizedPosition(0);
  Step(2);
  measure({"Background Colour Code", "Reset Label", "Reset Hint"});
  scene::CloseTopmostPanel(engine);
  Step(30);
  engine::KeysOf(engine).Press(engine::Key::H);
  Step(2);
  measure({"Help Title", "Help pause / resume Key", "Help pause / resume"});
  engine::KeysOf(engine).Press(engine::Key::H);
  ASSERT_TRUE(StepUntil([] { return !ManGame::i->roundInPlay; }, 60 * 200));
  Step(30);
  measure({"Winner Title", "Winner Name", "Round Time", "Next Round Countdown"});
}

}  // namespace

namespace {

// The stored off-states hold from the first frame: no fade from full level at launch.
TEST(PlaySound, StoredChannelStatesHoldFromTheFirstFrame) {
  engine::LogCapture log;
  struct Case {
    bool musicOff, effectsOff;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.musicOff) + std::to_string(c.effectsOff));
    engine::Engine e{engine::EngineConfig{}};
    e.prefs().SetInt("musicBool", c.musicOff ? 1 : 0);
    e.prefs().SetInt("sfxBool", c.effectsOff ? 1 : 0);
    scene::RegisterGameScene(e);
    e.LoadScene(scene::kGameSceneIndex);
    engine::HeadlessHost host(e);
    host.Step(1);
    engine::AudioMixer& mixer = e.audio().Mixer();
    auto normal = [&](engine::AudioGroup g) { return *mixer.SnapshotLevel(g, "Normal"); };
    EXPECT_FLOAT_EQ(mixer.Level(engine::AudioGroup::Music),
                    c.musicOff ? 0 : normal(engine::AudioGroup::Music));
    EXPECT_FLOAT_EQ(mixer.Level(engine::AudioGroup::Effects),
                    c.effectsOff ? 0 : normal(engine::AudioGroup::Effects));
  }
}

}  // namespace

namespace {

// The game's own restart button, pressed between frames (as a script or a test presses it): the
// reload comes at the end of the next frame, and the click touches nothing the reload freed.
TEST_F(PlayTest, RestartPressedBetweenFramesReloadsAtTheFrameEnd) {
  const auto loads = engine.loadCount();
  Press("Restart Button");
  EXPECT_EQ(engine.loadCount(), loads);
  Step();
  EXPECT_EQ(engine.loadCount(), loads + 1);
  ASSERT_NE(Find("Restart Button"), nullptr);
  Step(2);                  // the new button's handler joins at its start
  Press("Restart Button");  // and again, on the new scene
  Step();
  EXPECT_EQ(engine.loadCount(), loads + 2);
}

}  // namespace
