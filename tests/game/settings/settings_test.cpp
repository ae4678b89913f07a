/*
 * Runs the settings components inside a small in-memory scene and checks what they leave in the
 * preference store, the log, the widgets and the game state. A test passes a builder to Load,
 * which creates and wires the objects, then uses Step to run frames before it acts and asserts.
 * Values that are to be restored at start must be in the store before Load, since components read
 * them as they start. The slider, frame-rate and option fixtures derive from one base, which
 * supplies the store accessor and the label and switch builders. The builders hand out pointers
 * into the scene just built, so another load makes earlier ones stale.
 */
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/presentation/ManCanvas.h"
#include "game/settings/ButtonPrefDeleteAll.h"
#include "game/settings/FPSChange.h"
#include "game/settings/ManFPS.h"
#include "game/settings/ManOption.h"
#include "game/settings/ManStatistics.h"
#include "game/settings/Pref.h"
#include "game/settings/SliderElement.h"
#include "game/settings/TextFPS.h"
#include "game/settings/ToggleSlider.h"
#include "game/settings/ToggleStatistics.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "game/store/ManLiaderboard.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using engine::Vec3;

class SettingsTest : public EngineFixture {
 protected:
  // Tests seed and inspect the store through this accessor while the components go through Pref.
  // Both see the same data, so a value set on one side can be checked on the other.
  engine::PrefsStore& prefs() { return engine.prefs(); }

  engine::Text& AddLabel(Scene& s, const std::string& name) {
    return s.CreateObject(name).AddComponent<engine::Text>();
  }

  // A switch as the scene lays it out: button, holder and background image on one object, the
  // knob a child authored at the off position.
  ToggleSlider& AddSwitch(Scene& s, const std::string& name, bool save, PrefKeys::Key key) {
    Object& o = s.CreateObject(name);
    o.AddComponent<engine::Button>();
    auto& back = o.AddComponent<engine::UiImage>();
    back.color = kOffColor;
    o.AddComponent<Holder>();
    // The builder never assigns the holder member, yet a test clicks through t->holder->button.
    // The switch therefore depends on Holder and Button sitting on its own object, and removing
    // either from this builder breaks that path.
    auto& t = o.AddComponent<ToggleSlider>();
    Object& knob = s.CreateObject(name + "Knob", &o);
    // The authored position doubles as the off position; the on position is its mirror image, so a
    // knob at x = -20 ends at x = 20 when the switch is on.
    knob.transform().SetLocalPosition(kOffPos);
    t.check = knob.transform();
    t.checkBackImg = back;
    t.onBackColor = kOnColor;
    // Tests count on this duration: Step(6) catches the knob on its way and Step(30) finds it at
    // rest. Raising it means raising those step counts too.
    t.dur = 0.2f;
    t.save = save;
    t.prefKey = key;
    return t;
  }

  static constexpr Vec3 kOffPos{-20, 0, 0};
  static constexpr Color kOffColor{0.5f, 0.5f, 0.5f, 1};
  static constexpr Color kOnColor{0, 1, 0, 1};
};

// --- preferences -------------------------------------------------------------------------------

TEST_F(SettingsTest, FlagsReadTrueOnlyForAStoredOne) {
  struct Case {
    // An empty optional means the key is absent, which is a different case from a stored 0.
    std::optional<int> stored;
    bool expected;
  };
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false},
                 Case{std::nullopt, false}}) {
    // Clearing first makes the nullopt case a truly absent key instead of the value left by the
    // case before it.
    prefs().DeleteAll();
    if (c.stored) prefs().SetInt("flag", *c.stored);
    // 999 only labels the absent-key case in a failure message; it is never stored.
    EXPECT_EQ(Pref::GetBool("flag"), c.expected) << (c.stored ? *c.stored : 999);
  }
  Pref::SetBool("flag", true);
  EXPECT_EQ(prefs().GetInt("flag"), 1);
  Pref::SetBool("flag", false);
  EXPECT_EQ(prefs().GetInt("flag"), 0);
  // Shows that false is written as an explicit 0 and not expressed by removing the key.
  EXPECT_TRUE(prefs().HasKey("flag"));
}

TEST_F(SettingsTest, IncrementStartsFromAbsentAndStopsAtTheLargestInt) {
  // An absent counter counts as 0, so the first increment stores 1.
  Pref::Get_Set_Increce_Int("sim");
  EXPECT_EQ(prefs().GetInt("sim"), 1);
  // One below the limit, so the next call reaches INT_MAX and the one after must leave it there.
  // Adding 1 to INT_MAX would be signed overflow, which is undefined in C++.
  Pref::SetInt("sim", INT_MAX - 1);
  Pref::Get_Set_Increce_Int("sim");
  EXPECT_EQ(prefs().GetInt("sim"), INT_MAX);
  Pref::Get_Set_Increce_Int("sim");
  EXPECT_EQ(prefs().GetInt("sim"), INT_MAX);
}

TEST_F(SettingsTest, DeleteAllButtonWipesTheStoreWithOneWarning) {
  engine::Button* button = nullptr;
  Load([&](Scene& s) {
    Object& o = s.CreateObject("Wipe");
    button = &o.AddComponent<engine::Button>();
    o.AddComponent<ButtonPrefDeleteAll>();  // finds the button itself
  });
  Step();
  Pref::SetInt("sim", 4);
  Pref::SetString("Language", "German");
  // Drops whatever loading and seeding logged, so the count of one line below belongs to the click
  // alone.
  log.Clear();
  button->Click();
  // An int and a string were stored, so an empty store shows that the wipe is not limited to one
  // value type.
  EXPECT_TRUE(prefs().values().empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Pref | DeteteAll | ");
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
}

// --- slider ------------------------------------------------------------------------------------

TEST(SliderElementText, WholeNumbersShortestOthersOneDecimal) {
  struct Case {
    float value;
    const char* text;
  };
  // The choice of format depends on the value itself, not on its rounded text: 2.04 is not whole,
  // so it prints as "2.0", while 7 prints as "7". 0.25 is exactly representable and lies halfway
  // between 0.2 and 0.3; the tie goes to the even digit, giving "0.2".
  for (Case c : {Case{7, "7"}, Case{3.5f, "3.5"}, Case{0, "0"}, Case{100, "100"},
                 Case{2.04f, "2.0"}, Case{0.25f, "0.2"}, Case{-1.5f, "-1.5"}}) {
    EXPECT_EQ(SliderElement::FormatValue(c.value), c.text) << c.value;
  }
  // Expects the fewest digits that identify the float. Formatting it as a widened double with many
  // digits would expose a tail such as 0.100000001.
  EXPECT_EQ(SliderElement::Shortest(0.1f), "0.1");
}

class SliderTest : public SettingsTest {
 protected:
  ManGame* game = nullptr;
  engine::Slider* slider = nullptr;
  SliderElement* element = nullptr;
  engine::Text *valueText = nullptr, *minText = nullptr, *maxText = nullptr;
  Object* rip = nullptr;
  // Collects each onChange value in order, so tests can check how many reports came and in what
  // sequence, not just the final value.
  std::vector<float> reported;

  void SetUp() override {
    Load([&](Scene& s) {
      game = &s.CreateObject("Game").AddComponent<ManGame>();
      Object& o = s.CreateObject("Area");
      slider = &o.AddComponent<engine::Slider>();
      element = &o.AddComponent<SliderElement>();
      element->slider = slider;
      element->valueText = valueText = &AddLabel(s, "Value");
      element->minText = minText = &AddLabel(s, "Min");
      element->maxText = maxText = &AddLabel(s, "Max");
      rip = &s.CreateObject("Rip");
      element->ripObj = rip;
      // The suffix belongs to the value label only: the limit labels read "20" while the value
      // reads "20 m".
      element->addAfterValue = " m";
      element->min = 2;
      element->max = 20;
      // Replaces max as the upper limit while japaneseMode is on; min stays the same in both
      // modes.
      element->extraMax = 30;
      element->onChange.Subscribe([this](float v) { reported.push_back(v); });
    });
    Step();
    element->UpdateMinMax();
    // Start-up and the first limit update may already have reported values. Clearing here lets
    // each test count only the reports it causes.
    reported.clear();
  }
};

TEST_F(SliderTest, LimitsFollowTheExtraModeAndClampingIsReported) {
  EXPECT_EQ(minText->text, "2");
  EXPECT_EQ(maxText->text, "20");
  // Setting the flag does not move the limits by itself; UpdateMinMax has to run afterwards to
  // apply them.
  game->japaneseMode = true;
  element->UpdateMinMax();
  EXPECT_EQ(maxText->text, "30");
  element->ChangeSliderValue(27.5f);
  EXPECT_EQ(valueText->text, "27.5 m");
  reported.clear();

  game->japaneseMode = false;
  element->UpdateMinMax();
  // The braces build a one-element list holding 20, not twenty elements. Lowering the limit from
  // 30 to 20 pulls 27.5 down to 20 and must report it exactly once, so listeners do not keep the
  // old value.
  EXPECT_EQ(reported, std::vector<float>{20});
  EXPECT_FLOAT_EQ(slider->value(), 20);
  EXPECT_EQ(maxText->text, "20");
  EXPECT_EQ(valueText->text, "20 m");
}

TEST_F(SliderTest, DecorationOnlyAtExactlyTheExtraMaximum) {
  game->japaneseMode = true;
  element->UpdateMinMax();
  element->ChangeSliderValue(30);
  EXPECT_TRUE(rip->activeSelf());
  // Just under the limit is not enough: at 29.9 the object that 30 switched on must go off again.
  element->ChangeSliderValue(29.9f);
  EXPECT_FALSE(rip->activeSelf());
  // At max with the extra mode off the value is not on extraMax.
  game->japaneseMode = false;
  element->UpdateMinMax();
  element->ChangeSliderValue(20);
  EXPECT_FALSE(rip->activeSelf());
}

TEST_F(SliderTest, OutOfRangeValueReportsTheClampedValueFirstThenItself) {
  // With the limit at 20, moving the widget yields a report of 20, then the requested 50 is
  // reported. A listener that keeps the latest value ends up with 50, matching the label, while
  // the widget stays at 20. Swapping the two reports would lose the requested value.
  element->ChangeSliderValue(50);
  EXPECT_EQ(reported, (std::vector<float>{20, 50}));
  EXPECT_FLOAT_EQ(slider->value(), 20);
  EXPECT_EQ(valueText->text, "50 m");
  // A drag of the widget enters the same way.
  reported.clear();
  // Changes the widget directly instead of calling the element, so the single report of 7 shows
  // that the element listens to its slider.
  slider->SetValue(7);
  EXPECT_EQ(reported, std::vector<float>{7});
  EXPECT_EQ(valueText->text, "7 m");
}

// The command line starts the count and the area beyond the sliders' limits: the value stays the
// setting and the label through extra-mode changes until the new limits reach it.
TEST_F(SliderTest, AValueBeyondTheWidgetSurvivesLimitChangesUntilTheyReachIt) {
  element->ChangeSliderValue(50);  // beyond even extraMax
  game->japaneseMode = true;
  element->UpdateMinMax();
  game->japaneseMode = false;
  element->UpdateMinMax();
  // Neither the step to 30 nor the step back to 20 reaches 50, so the only reports are the two
  // made when the value was set.
  EXPECT_EQ(reported, (std::vector<float>{20, 50})) << "no limit change lowered it";
  EXPECT_EQ(valueText->text, "50 m");

  reported.clear();
  // The widget stops at 20 for now. Once the limit is 30 it can hold 25, and the value stops being
  // one that lies beyond the widget.
  element->ChangeSliderValue(25);  // beyond max, within extraMax
  game->japaneseMode = true;
  element->UpdateMinMax();
  EXPECT_FLOAT_EQ(slider->value(), 25) << "the widget takes it over once it can";
  EXPECT_EQ(valueText->text, "25 m");
  game->japaneseMode = false;
  element->UpdateMinMax();  // and from then on it is an ordinary value: pulled back under max
  EXPECT_FLOAT_EQ(reported.back(), 20);
  EXPECT_EQ(valueText->text, "20 m");

  // Sets up a held 50 again so the drag to 7 has something to replace. If the held value outlived
  // the drag, the later limit change could bring 50 back to the label.
  element->ChangeSliderValue(50);
  slider->SetValue(7);  // a drag ends it
  game->japaneseMode = true;
  element->UpdateMinMax();
  EXPECT_EQ(valueText->text, "7 m");
}

// --- switch ------------------------------------------------------------------------------------

TEST_F(SettingsTest, PersistingSwitchRestoresItsStoredStateAtStart) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // A stored 2 counts as off, the same rule as for flags read through Pref.
  for (Case c : {Case{1, true}, Case{std::nullopt, false}, Case{2, false}}) {
    prefs().DeleteAll();
    if (c.stored) prefs().SetInt("turningBool", *c.stored);
    ToggleSlider* t = nullptr;
    std::vector<bool> heard;
    Load([&](Scene& s) {
      t = &AddSwitch(s, "Turning", true, PrefKeys::Key::turningBool);
      t->onChanged.Subscribe([&](bool b) { heard.push_back(b); });
    });
    Step(30);
    // Exactly one notification is expected at start, for off as well as on, so listeners learn the
    // restored state without reading the store.
    EXPECT_EQ(heard, std::vector<bool>{c.on});
    EXPECT_EQ(t->isOn, c.on);
    // Normalises the stored value: the 2 case ends as 0.
    EXPECT_EQ(prefs().GetInt("turningBool"), c.on ? 1 : 0);  // written back
    EXPECT_EQ(t->check->localPosition(), c.on ? -kOffPos : kOffPos);
    EXPECT_EQ(t->checkBackImg->color, c.on ? kOnColor : kOffColor);
  }
}

TEST_F(SettingsTest, NonPersistingSwitchKeepsItsLookAtStart) {
  ToggleSlider* t = nullptr;
  int heard = 0;
  Load([&](Scene& s) {
    t = &AddSwitch(s, "Japanese", false, PrefKeys::Key::extraBool);
    // Set before the first frame, while the knob and colour are still authored as off. Without
    // save, the start must leave that mismatch alone: it notifies nobody, moves nothing and stores
    // nothing.
    t->isOn = true;
    t->onChanged.Subscribe([&](bool) { ++heard; });
  });
  Step(30);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(t->isOn);
  EXPECT_EQ(t->check->localPosition(), kOffPos);
  EXPECT_EQ(t->checkBackImg->color, kOffColor);
  EXPECT_FALSE(prefs().HasKey("extraBool"));
}

TEST_F(SettingsTest, SwitchAnimatesInRealTimeAndEndsAtTheLastTap) {
  ToggleSlider* t = nullptr;
  std::vector<bool> heard;
  Load([&](Scene& s) {
    t = &AddSwitch(s, "Turning", false, PrefKeys::Key::none);
    t->onChanged.Subscribe([&](bool b) { heard.push_back(b); });
  });
  Step();
  engine::Time::SetTimeScale(0);  // paused game: the switch still moves
  // Goes through the button as a user's tap would, which also covers the link from the holder to
  // the switch.
  t->holder->button->Click();
  Step(6);
  EXPECT_GT(t->check->localPosition().x, kOffPos.x);
  // This tap lands while the first move is still running. Both states are reported, but the knob
  // and colour must settle on off, so the earlier animation may not win at the end.
  t->holder->button->Click();
  Step(30);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(t->isOn);
  EXPECT_EQ(t->check->localPosition(), kOffPos);
  EXPECT_EQ(t->checkBackImg->color, kOffColor);
  // The time scale is set through a static call and not on this scene, so it is put back for the
  // code that runs next.
  engine::Time::SetTimeScale(1);
}

// --- statistics --------------------------------------------------------------------------------

TEST_F(SettingsTest, StatisticsLabelsAndBlockFollowTheStoreAndTheSwitch) {
  // No Paper total is seeded, so that label checks that an absent count shows as "0".
  prefs().SetInt("sim", 12);
  prefs().SetInt("totalRockWin", 4);
  prefs().SetInt("totalScissorsWin", 8);
  prefs().SetInt("statisticsBool", 2);  // not 1: hidden
  ManStatistics* stats = nullptr;
  ToggleSlider* toggle = nullptr;
  std::vector<Object*> block;
  std::vector<engine::Text*> labels;
  Load([&](Scene& s) {
    s.CreateObject("Game").AddComponent<ManGame>();
    stats = &s.CreateObject("Statistics").AddComponent<ManStatistics>();
    stats->totalSimulation = "scene value";  // replaced at creation
    stats->prefKey = PrefKeys::Key::statisticsBool;
    // The order of names fixes the indexes used below: 0 is the simulation line, then rock, paper
    // and scissors in both vectors.
    for (const char* n : {"Sim", "Rock", "Paper", "Scissors"}) {
      engine::Text& text = AddLabel(s, n);
      labels.push_back(&text);
      block.push_back(&text.object());
    }
    stats->simulationAndRoundObj = block[0];
    stats->rockTextObj = block[1];
    stats->paperTextObj = block[2];
    stats->scissorsTextObj = block[3];
    stats->simulationAndRoundText = labels[0];
    stats->rockTextValue = labels[1];
    stats->paperTextValue = labels[2];
    stats->scissorsTextValue = labels[3];
    toggle = &AddSwitch(s, "StatisticsSwitch", false, PrefKeys::Key::statisticsBool);
    toggle->object().AddComponent<ToggleStatistics>();
  });
  Step();
  EXPECT_EQ(stats->totalSimulation, "sim");
  for (Object* o : block) EXPECT_FALSE(o->activeSelf());

  // The round comes from the live ManGame and the simulation count from the store, giving "#12
  // (3)". Neither reaches the labels until TextUpdate runs.
  ManGame::i->round = 3;
  stats->TextUpdate();
  EXPECT_EQ(labels[0]->text, "#12 (3)");
  EXPECT_EQ(labels[1]->text, "4");
  EXPECT_EQ(labels[2]->text, "0");
  EXPECT_EQ(labels[3]->text, "8");

  toggle->Change();
  for (Object* o : block) EXPECT_TRUE(o->activeSelf());
  prefs().DeleteAll();  // labels keep what they show until the next refresh
  // Hides the block and shows it again, which proves that visibility changes do not refresh the
  // text.
  toggle->Change();
  toggle->Change();
  EXPECT_EQ(labels[0]->text, "#12 (3)");
  stats->TextUpdate();
  // The wiped count falls back to 0, but the round stays 3 because it was never in the store.
  EXPECT_EQ(labels[0]->text, "#0 (3)");
}

TEST_F(SettingsTest, LeaderboardReadsTheBestScoreAndChangesNothing) {
  ManLiaderboard* board = nullptr;
  Load([&](Scene& s) {
    s.CreateObject("Statistics").AddComponent<ManStatistics>();
    board = &s.CreateObject("Leaderboard").AddComponent<ManLiaderboard>();
  });
  Step();
  log.Clear();
  // With an empty store the best score is 0, not an error.
  EXPECT_EQ(board->GetMaxScore(), 0);
  EXPECT_TRUE(log.Contains("ManLiaderboard | GetMaxScore | maxScore = 0"));
  prefs().SetInt("sim", 5);
  // Plain auto makes a copy, so the comparison is against a snapshot and not against the live
  // store.
  auto before = prefs().values();
  log.Clear();
  board->SetLeaderboardData();
  // Even a record above the stored 5 must leave the store and the log untouched.
  board->PublishRecord(99);
  EXPECT_EQ(prefs().values(), before);
  EXPECT_TRUE(log.lines().empty());
}

// --- frame-rate display ------------------------------------------------------------------------

class FpsTest : public SettingsTest {
 protected:
  ManFPS* fps = nullptr;
  ToggleSlider* toggle = nullptr;
  Object* canvasHolder = nullptr;

  // Called by each test instead of from SetUp, so that a test can seed fpsBool before the scene
  // starts.
  void LoadFps() {
    Load([&](Scene& s) {
      Object& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<Holder>();
      auto& man = canvas.AddComponent<ManCanvas>();
      man.holder = canvas.GetComponent<Holder>();
      canvasHolder = &canvas;
      fps = &s.CreateObject("FPS").AddComponent<ManFPS>();
      fps->prefKey = PrefKeys::Key::fpsBool;
      // The template's builder adds the Text before TextFPS because the latter is handed a
      // reference to it.
      fps->fpsPrefab = engine::Template{"FpsDisplay", [](Object& root) {
                                          auto& text = root.AddComponent<engine::Text>();
                                          root.AddComponent<TextFPS>()._fpsText = text;
                                        }};
      // The switch persists under the same key as the manager, so both restore from one stored
      // value and must agree on it.
      toggle = &AddSwitch(s, "FpsSwitch", true, PrefKeys::Key::fpsBool);
      toggle->object().AddComponent<FPSChange>();
    });
    Step();
  }
  // Counts displays in the scene instead of relying on fpsObj, which can refer to just one and
  // would hide a duplicate.
  std::size_t Displays() { return scene().FindComponents<TextFPS>().size(); }
};

TEST_F(FpsTest, FreshStoreHasNoDisplayAndAtMostOneIsEverMade) {
  LoadFps();
  EXPECT_EQ(Displays(), 0u);
  EXPECT_EQ(prefs().GetInt("fpsBool"), 0);
  toggle->Change();
  // The switch has already asked for the display; this second request must not create another.
  fps->Set(true);
  Step();
  EXPECT_EQ(Displays(), 1u);
  // A fatal check, because the next line dereferences fpsObj.
  ASSERT_TRUE(fps->fpsObj);
  EXPECT_EQ(fps->fpsObj->parent(), canvasHolder);
  EXPECT_EQ(prefs().GetInt("fpsBool"), 1);
  toggle->Change();
  Step();
  EXPECT_EQ(Displays(), 0u);
  EXPECT_EQ(prefs().GetInt("fpsBool"), 0);
}

TEST_F(FpsTest, StoredOneShowsTheDisplayFromTheStartUpdatingOncePerSecondWhilePaused) {
  prefs().SetInt("fpsBool", 1);  // restored by both the manager and the persisting switch
  // The manager and the switch both restore "on" here, yet only one display may result.
  LoadFps();
  Step();
  ASSERT_EQ(Displays(), 1u);
  auto* text = fps->fpsObj->GetComponent<engine::Text>();
  EXPECT_FALSE(text->text.empty());
  engine::Time::SetTimeScale(0);
  // A marker that a frame rate can never produce, so the moment it disappears is the moment of the
  // refresh.
  text->text = "stale";
  Step(30);  // within the interval
  EXPECT_EQ(text->text, "stale");
  Step(40);
  EXPECT_NE(text->text, "stale");
  engine::Time::SetTimeScale(1);
  // A stalled frame shows its real rate, below what the clamped simulation step would give.
  Step(70);
  // This one frame is longer than the one-second interval, so it triggers a refresh by itself. 1 /
  // 1.5 is about 0.67 and the label reads "0", so the fraction is cut off; rounding would give
  // "1".
  engine.Frame(1.5);  // a rate of 0.67 a second, where the clamped step would give 3
  EXPECT_EQ(text->text, "0");
}

// --- options -----------------------------------------------------------------------------------

class OptionTest : public SettingsTest {
 protected:
  ManGame* game = nullptr;
  ManOption* option = nullptr;
  engine::Camera* camera = nullptr;
  SliderElement *area = nullptr, *count = nullptr, *speed = nullptr;
  ToggleSlider *turning = nullptr, *japanese = nullptr;

  // Leaves minText, ripObj and the suffix unset, so the option tests also run the element without
  // those parts, and labels read "12" with no unit.
  SliderElement& AddSlider(Scene& s, const std::string& name, float min, float max,
                           float extraMax) {
    Object& o = s.CreateObject(name);
    auto& e = o.AddComponent<SliderElement>();
    e.slider = o.AddComponent<engine::Slider>();
    e.valueText = AddLabel(s, name + "Value");
    e.maxText = AddLabel(s, name + "Max");
    e.min = min;
    e.max = max;
    e.extraMax = extraMax;
    return e;
  }

  // Scene order is start order: `switchesFirst` starts the switches before the options manager.
  void LoadOptions(bool persist = false, bool switchesFirst = false) {
    // By value: a reload runs the builder again after this call has returned.
    Load([this, persist, switchesFirst](Scene& s) {
      if (switchesFirst) AddSwitches(s, persist);
      game = &s.CreateObject("Game").AddComponent<ManGame>();
      // Start values are chosen inside the normal slider limits, so none of them is clamped when
      // the options manager passes them on.
      game->areaSize_default = 12;
      game->count_default = 5;
      game->speed_default = 1.5f;
      game->japaneseMode_default = false;
      s.CreateObject("Win").AddComponent<ManWin>();
      Object& camObj = s.CreateObject("Camera");
      camera = &camObj.AddComponent<engine::Camera>();
      auto& cam = camObj.AddComponent<Cam>();
      cam.cam = camera;
      option = &s.CreateObject("Options").AddComponent<ManOption>();
      if (!switchesFirst) AddSwitches(s, persist);
      area = &AddSlider(s, "Area", 5, 20, 40);
      count = &AddSlider(s, "Count", 1, 50, 200);
      speed = &AddSlider(s, "Speed", 0.5f, 3, 10);
      // Both switch pointers are set by now whichever branch created them. A reload runs this
      // builder again and overwrites the fixture's pointers, so they follow the new scene.
      option->turningModeToggleSlider = turning;
      option->japaneseModeToggleSlider = japanese;
      option->areaSizeSlideElement = area;
      option->countSlideElement = count;
      option->speedSlideElement = speed;
    });
    Step();
  }
  void AddSwitches(Scene& s, bool persist) {
    turning = &AddSwitch(s, "Turning", persist, PrefKeys::Key::turningBool);
    japanese = &AddSwitch(s, "Japanese", persist, PrefKeys::Key::extraBool);
  }
  // Counts the log line for a round that ended without a winner, which is how these tests detect
  // that a setting ended the round.
  int Draws() { return log.Count("ManWin | Win | WIN name = NULL"); }
};

TEST_F(OptionTest, StartCarriesTheDefaultsIntoTheSettings) {
  LoadOptions();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12);
  EXPECT_FLOAT_EQ(game->speed, 1.5f);
  EXPECT_FLOAT_EQ(count->slider->value(), 5);
  EXPECT_EQ(area->valueText->text, "12");
  EXPECT_EQ(speed->valueText->text, "1.5");
  // Calls the manager directly, past the slider, so the label's one-decimal formatting plays no
  // part in the camera size.
  option->ChangeAreaSize(12.7f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12.7f);  // unrounded for the camera
}

TEST_F(OptionTest, OnlyPointerUpsAndTurningDuringARoundEndTheRound) {
  struct Case {
    const char* name;
    bool roundRunning;
    std::function<void(ManOption&)> change;
    bool ends;
  };
  // The flag matters only for turning: it ends a round in progress and does nothing between
  // rounds. A pointer-up ends the round even when the flag is false, whereas dragging does not.
  const std::vector<Case> cases = {
      {"area pointer-up", false, [](ManOption& o) { o.ChangeAreaSize_PointerUp(); }, true},
      {"count pointer-up", true, [](ManOption& o) { o.ChangeCount_PointerUp(); }, true},
      {"area drag", true, [](ManOption& o) { o.ChangeAreaSize(15); }, false},
      {"speed", true, [](ManOption& o) { o.ChangeSpeed(2); }, false},
      {"turning in a round", true, [](ManOption& o) { o.ChangeTurning(true); }, true},
      {"turning between rounds", false, [](ManOption& o) { o.ChangeTurning(true); }, false},
      {"japanese", true, [](ManOption& o) { o.ChangeJapanese(true); }, false},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case keeps the modes and sizes changed by one from affecting the
    // next.
    LoadOptions();
    game->gameStart = c.roundRunning;
    // The log is not cleared between cases, so only the difference across the change is
    // meaningful.
    int before = Draws();
    c.change(*option);
    EXPECT_EQ(Draws() - before, c.ends ? 1 : 0) << c.name;
  }
}

TEST_F(OptionTest, SwitchesWriteTheModesAndTheExtraModeMovesTheLimits) {
  LoadOptions();
  game->gameStart = true;
  turning->Change();
  EXPECT_TRUE(game->turningMode);
  EXPECT_EQ(Draws(), 1);

  japanese->Change();
  EXPECT_TRUE(game->japaneseMode);
  EXPECT_EQ(area->maxText->text, "40");
  // 35 lies above the normal maximum of 20 but within the extra 40, so it reaches the camera
  // unclamped now and has to be pulled back once the mode ends.
  area->ChangeSliderValue(35);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 35);
  japanese->Change();  // pulls the arena back under its normal maximum
  EXPECT_FALSE(game->japaneseMode);
  EXPECT_EQ(area->maxText->text, "20");
  // The correction travels the whole chain: the new limit clamps the slider, the slider reports
  // 20, and the options manager passes it to the camera.
  EXPECT_FLOAT_EQ(camera->orthographicSize, 20);
  // Still the one draw from the turning switch; changing the extra mode and the area added none.
  EXPECT_EQ(Draws(), 1);
}

TEST_F(OptionTest, ResetLogsAndReloadsTheSceneKeepingStoredValues) {
  LoadOptions();
  prefs().SetInt("statisticsBool", 1);
  auto loads = engine.loadCount();
  log.Clear();
  option->SetDefault();
  // The reload has happened by the time SetDefault returns, with no Step in between, and it
  // happens once.
  EXPECT_EQ(engine.loadCount(), loads + 1);
  EXPECT_TRUE(log.Contains("ManOption | SetDefault | "));
  EXPECT_EQ(prefs().GetInt("statisticsBool"), 1);
}

TEST_F(OptionTest, StoredSwitchesAgreeWithTheModesWhicheverStartsFirst) {
  for (bool switchesFirst : {false, true}) {
    // Seeded on each pass, because the tap at the end of the loop makes the persisting switch
    // store extraBool as 0.
    prefs().SetInt("turningBool", 1);
    prefs().SetInt("extraBool", 1);
    LoadOptions(true, switchesFirst);
    Step(30);
    EXPECT_TRUE(turning->isOn && game->turningMode) << switchesFirst;
    // The default for this mode is false, so the stored 1 must win over it in both start orders.
    // If the manager applied its default last, the switch would show on while the mode was off.
    EXPECT_TRUE(japanese->isOn && game->japaneseMode) << switchesFirst;
    EXPECT_EQ(japanese->check->localPosition(), -kOffPos) << switchesFirst;
    EXPECT_EQ(area->maxText->text, "40") << switchesFirst;
    // Restoring the turning switch must not be taken for a player's change that ends a round.
    EXPECT_EQ(Draws(), 0) << switchesFirst;
    japanese->Change();  // the next tap turns it off
    EXPECT_FALSE(game->japaneseMode) << switchesFirst;
  }
}

}  // namespace
