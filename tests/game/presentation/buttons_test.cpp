// Button behaviours (selection groups, long press, panel creation), tabs, fades and the looping
// rectangle motion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/tween/easing.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ButtonActive.h"
#include "game/presentation/ButtonInstantiateUi.h"
#include "game/presentation/ButtonLongPress.h"
#include "game/presentation/Fade.h"
#include "game/presentation/ManCanvas.h"
#include "game/presentation/ManTab.h"
#include "game/presentation/RectTransformVerticalMove.h"
#include "game/presentation/SelectHolder.h"
#include "game/presentation/Tab.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using engine::Vec2;

// Loads small interface scenes, steps them frame by frame and compares the resulting widget state,
// log lines and callback order. ButtonsTest supplies the builders for a canvas and for a button;
// LongPressTest adds a ready scene with a hold button, a progress slider and a completion
// animation. Each test loads its scene, fetches components by object name, then drives them with
// Press, direct pointer calls or plain stepping. The time scale is shared by the whole process, so
// tests that pause the game depend on the fixture to set it back. Frame counts come from Frames,
// with a few frames of margin around each deadline.
constexpr float kFps = 60;

// Adding 0.5 before the cast rounds to the nearest frame instead of cutting down: Frames(0.5f) is
// 30, Frames(2) is 120. The callers pass non-negative times; a negative one would round wrongly,
// since the cast drops the fraction towards zero.
int Frames(float seconds) { return static_cast<int>(seconds * kFps + 0.5f); }

// Compares channel by channel with a small tolerance, because a tweened colour may end a rounding
// error away from its target. Pass exact end colours here, not values caught in mid-fade.
void ExpectColor(Color c, Color want) {
  EXPECT_NEAR(c.r, want.r, 1e-4f);
  EXPECT_NEAR(c.g, want.g, 1e-4f);
  EXPECT_NEAR(c.b, want.b, 1e-4f);
  EXPECT_NEAR(c.a, want.a, 1e-4f);
}

class ButtonsTest : public EngineFixture {
 protected:
  // The time scale is static and outlives the engine of one test. Resetting it in the destructor
  // also covers a test that leaves early through a failed ASSERT, so a pause cannot leak into the
  // next one.
  ~ButtonsTest() override { engine::Time::SetTimeScale(1); }

  // The main canvas, published by ManCanvas.
  static Object& Canvas(Scene& s) {
    Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<Holder>();
    canvas.AddComponent<ManCanvas>();
    return canvas;
  }
  // An interface object with a background image and a button.
  static Object& ButtonObject(Scene& s, Object* parent, const std::string& name,
                              Color color = Color::White()) {
    Object& o = s.CreateObject(name, parent);
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::UiImage>().color = color;
    o.AddComponent<engine::Button>();
    return o;
  }
  // Copies the texts without their levels, so a whole sequence can be compared in order with one
  // EXPECT_EQ. Tests that care about the level loop over log.lines() themselves.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> out;
    for (auto& line : log.lines()) out.push_back(line.text);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// Selection groups

TEST_F(ButtonsTest, SelectionGroupKeepsExactlyOneSelected) {
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const char* names[] = {"A", "B", "C"};
  Load([&](Scene& s) {
    Object& canvas = Canvas(s);
    auto& group = s.CreateObject("Group", &canvas).AddComponent<SelectHolder>();
    for (int k = 0; k < 3; ++k) {
      Object& o = ButtonObject(s, &canvas, names[k], colors[k]);
      o.AddComponent<engine::CanvasGroup>();
      o.AddComponent<engine::Outline>();
      o.AddComponent<Holder>();
      auto& b = o.AddComponent<ButtonActive>();
      // The link goes both ways: the button needs its group to report a press, and the group needs
      // the button in its list to switch it off. The list order also decides which button starts
      // selected, here A.
      b.selectHolder = group;
      group.buttonActiveList.emplace_back(b);
    }
  });
  Step();

  // Checks all four signs of selection on all three buttons, so a button left half switched shows
  // up. The selected one is white, outlined, opaque and not interactable; the others keep their
  // own colour at alpha 0.5 and can be pressed.
  auto expectSelected = [&](int selected) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(names[k]);
      Object* o = Find(names[k]);
      bool on = k == selected;
      EXPECT_EQ(o->GetComponent<engine::Button>()->interactable, !on);
      EXPECT_EQ(o->GetComponent<engine::Outline>()->enabled(), on);
      ExpectColor(o->GetComponent<engine::UiImage>()->color, on ? Color::White() : colors[k]);
      EXPECT_FLOAT_EQ(o->GetComponent<engine::CanvasGroup>()->alpha, on ? 1.0f : 0.5f);
    }
  };
  // The order matters: the three buttons are created first, then the group switches each of them
  // off, and only then is the first switched on. A group that activated A before clearing the rest
  // would end with nothing selected.
  const std::vector<std::string> startLines = {
      "ButtonActive | OnCreate | A",
      "ButtonActive | OnCreate | B",
      "ButtonActive | OnCreate | C",
      "ButtonActive | Activate | A  active = False",
      "ButtonActive | Activate | B  active = False",
      "ButtonActive | Activate | C  active = False",
      "ButtonActive | Activate | A  active = True",
  };
  EXPECT_EQ(LogTexts(), startLines);
  expectSelected(0);

  log.Clear();
  Press("C");
  // Two lines, not four: a press touches the button that was selected and the new one. B was
  // already off and must not be switched off again.
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"ButtonActive | Activate | A  active = False",
                                                  "ButtonActive | Activate | C  active = True"}));
  for (auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Warning);
  expectSelected(2);

  Press("B");
  expectSelected(1);
}

// ---------------------------------------------------------------------------------------------
// Hold to confirm

class LongPressTest : public ButtonsTest {
 protected:
  engine::Ref<ButtonLongPress> press;
  engine::Ref<engine::Slider> slider;
  engine::Ref<Anim> done;
  // Both listeners append to one string, so a single comparison shows which ran, how often and in
  // which order. "ca" means one click followed by one completion.
  std::string order;  // c: click listener, a: onAllComplete

  void SetUp() override {
    Load([&](Scene& s) {
      Object& canvas = Canvas(s);
      Object& o = ButtonObject(s, &canvas, "Hold");
      auto& lp = o.AddComponent<ButtonLongPress>();
      Object& bar = s.CreateObject("Progress", &canvas);
      bar.AddComponent<engine::RectTransform>();
      lp.progressSlider = bar.AddComponent<engine::Slider>();
      Object& tick = s.CreateObject("Done", &canvas);
      tick.AddComponent<engine::RectTransform>();
      tick.AddComponent<Holder>();
      auto& anim = tick.AddComponent<Anim>();
      // With activeStart off the completion animation stays idle after loading. Otherwise its
      // startTween would already be active and the listeners below could not tell whether the hold
      // had started it.
      anim.edit().activeStart = false;
      lp.comptiteAnim = anim;
    });
    press = Find("Hold")->GetComponent<ButtonLongPress>();
    slider = press->progressSlider;
    done = press->comptiteAnim;
    // The check sits inside the listener because the state matters at the moment of the call. By
    // the time Step returns, the animation has been started and the order can no longer be seen.
    Find("Hold")->GetComponent<engine::Button>()->onClick.Subscribe([this] {
      order += 'c';
      EXPECT_FALSE(done->startTween.IsActive());  // the completion animation comes after
    });
    // When this event fires, the completion animation has been started and the slider is already
    // on its way back to zero. A listener may therefore find progressTweener active although the
    // hold is over.
    press->onAllComplete.Subscribe([this] {
      order += 'a';
      EXPECT_TRUE(done->startTween.IsActive());
      EXPECT_TRUE(press->progressTweener.IsActive());  // already running back
    });
    Step();
  }
  // Calls the handler directly with a default event, so the test depends on neither pointer
  // position nor hit testing. Nothing releases the button by itself; the test has to send the up
  // or leave call.
  void Down() { press->OnPointerDown({}); }
};

TEST_F(LongPressTest, LettingGoEarlyRunsBackWithoutFiring) {
  // Both ways of letting go run in the same scene. The second pass relies on the first having
  // brought the slider back to zero, which the checks at the end of the loop body confirm.
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "pointer leaves" : "pointer up");
    Down();
    // The full hold takes 2 s, so 60 frames are half of it. Out-cubic gives 1 - 0.5 * 0.5 * 0.5 =
    // 0.875 there, which a linear slider at 0.5 would miss by far.
    Step(Frames(1));
    // The out-cubic curve at half the hold time.
    EXPECT_NEAR(slider->value(), engine::Evaluate(engine::Ease::OutCubic, 0.5f), 0.01f);
    if (leave)
      press->OnPointerLeave({});
    else
      press->OnPointerUp({});
    // Running back takes 0.5 s, or 30 frames. After 27 the slider must still be above zero, and 4
    // more frames pass the end, so both a jump to zero and a slow return fail.
    Step(Frames(0.5f) - 3);
    EXPECT_GT(slider->value(), 0.0f);
    Step(4);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(order, "");
    EXPECT_FALSE(done->startTween.IsActive());
  }
}

TEST_F(LongPressTest, FullHoldCompletesInRealTime) {
  engine::Time::SetTimeScale(0);  // the game is paused
  Down();
  // 117 of the 120 frames of the hold pass without any callback; the next 4 cross the deadline.
  // The time scale is 0 throughout, so a hold counted in scaled time would not complete at all.
  Step(Frames(2) - 3);
  EXPECT_EQ(order, "");
  Step(4);
  EXPECT_EQ(order, "ca");
  EXPECT_TRUE(log.Contains("ButtonLongPress | Complite | Hold"));
  // The slider runs back within 0.5 s of completing although no pointer-up was sent. The order
  // string must stay "ca": reaching zero or still being held down must not fire again.
  Step(Frames(0.5f) + 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(order, "ca");
}

TEST_F(LongPressTest, PressingAgainNeedsOnlyTheRestOfTheHold) {
  Down();
  // The out-cubic curve passes 0.5 after about a fifth of the hold, roughly 25 frames, so 200
  // frames is a generous limit. ASSERT stops the test if the slider does not move, since the rest
  // would mean nothing.
  ASSERT_TRUE(StepUntil([&] { return slider->value() >= 0.5f; }, 200));
  press->OnPointerUp({});
  Step();  // running back
  // Read after one frame of running back, because the second press continues from the value the
  // slider has then, not from its peak.
  float v = slider->value();
  ASSERT_GT(v, 0.3f);
  ASSERT_LT(v, 0.6f);
  Down();
  // The remaining time is the missing part of the slider times the 2 s hold. With v = 0.45 that is
  // 1.1 s, or 66 frames: nothing may fire after 63, and the hold must have completed after 68.
  int rest = Frames(2 * (1 - v));
  Step(rest - 3);
  EXPECT_EQ(order, "");
  Step(5);
  EXPECT_EQ(order, "ca");
}

// ---------------------------------------------------------------------------------------------
// Panel creation

TEST_F(ButtonsTest, PanelButtonOpensAndClosesItsPanelUnderTheCanvas) {
  Load([&](Scene& s) {
    Object& canvas = Canvas(s);
    Object& o = ButtonObject(s, &canvas, "Open");
    auto& b = o.AddComponent<ButtonInstantiateUi>();
    b.prefab =
        engine::Template{"Panel", [](Object& root) { root.AddComponent<engine::RectTransform>(); }};
  });
  auto* b = Find("Open")->GetComponent<ButtonInstantiateUi>();
  int created = 0;
  // Counts openings, and checks that the panel already hangs under the canvas when listeners see
  // it. The counter is captured by reference, so it has to outlive the presses below.
  b->onInstantiate.Subscribe([&](Object& panel) {
    ++created;
    EXPECT_EQ(panel.parent(), Find("Canvas"));
  });
  Step();

  Press("Open");
  ASSERT_TRUE(b->prefabObj);
  EXPECT_EQ(b->prefabObj->parent(), Find("Canvas"));
  EXPECT_EQ(created, 1);
  Step();

  // The second press closes the panel. After a frame the reference reads as empty and no object of
  // that name is left; the counter stays at 1 because closing does not raise onInstantiate.
  Press("Open");
  Step();
  EXPECT_FALSE(b->prefabObj);
  EXPECT_EQ(Find("Panel"), nullptr);
  EXPECT_EQ(created, 1);

  Press("Open");
  EXPECT_TRUE(b->prefabObj);
  EXPECT_EQ(created, 2);

  // A panel that destroys itself (its own end animation) leaves the button closed at once.
  b->prefabObj->Destroy();
  // No frame passes between Destroy and this press, so the old panel may still exist. The button
  // must treat it as closed and open a new one; otherwise this press would be spent on closing a
  // dying panel.
  Press("Open");
  EXPECT_EQ(created, 3);
  Step();
  ASSERT_TRUE(b->prefabObj);
  // Guards against the button still holding the destroyed panel: after the step the reference must
  // point to the third panel, which is not on its way out.
  EXPECT_FALSE(b->prefabObj->IsDestroying());
}

// ---------------------------------------------------------------------------------------------
// Tabs

TEST_F(ButtonsTest, TabsShowAndScrollOnePanel) {
  const char* names[] = {"A", "B", "C"};
  Load([&](Scene& s) {
    Object& canvas = Canvas(s);
    Object& scroll = s.CreateObject("Scroll", &canvas);
    scroll.AddComponent<engine::RectTransform>();
    auto& view = scroll.AddComponent<engine::ScrollView>();
    Object& place = s.CreateObject("Tab Row", &canvas);
    place.AddComponent<engine::RectTransform>();
    Object& hidden = ButtonObject(s, &place, "Tab Hidden");
    hidden.AddComponent<Holder>();
    hidden.AddComponent<Tab>();
    // An inactive tab under the same parent must be left out of tabArray. It comes first in child
    // order, so counting it would shift every index and make the size 4.
    hidden.SetActive(false);
    for (int k = 0; k < 3; ++k) {
      Object& panel = s.CreateObject(std::string("Panel ") + names[k], &scroll);
      auto& rt = panel.AddComponent<engine::RectTransform>();
      // The third tab sits one level deeper: the list is depth first, in child order.
      Object* row = k == 2 ? &s.CreateObject("More Tabs", &place) : &place;
      Object& t = ButtonObject(s, row, std::string("Tab ") + names[k]);
      t.AddComponent<Holder>();
      auto& tab = t.AddComponent<Tab>();
      tab.content = panel;
      tab.contentRt = rt;
    }
    // Created after the row is filled, and given the root of the tabs to search. The tests reach
    // it through ManTab::i, which is checked for null before use.
    auto& man = s.CreateObject("Tabs").AddComponent<ManTab>();
    man.tabPlace = place.transform();
    man.scrollRect = view;
  });
  ManTab* man = ManTab::i.get();
  ASSERT_NE(man, nullptr);
  ASSERT_EQ(man->tabArray.size(), 3u);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(man->tabArray[static_cast<size_t>(k)]->object().name(),
              std::string("Tab ") + names[k]);
  Step();

  // One panel shown and two hidden is not enough: the scroll view must also take the shown panel's
  // rectangle as its content, or it would scroll a hidden one.
  auto expectShown = [&](int shown) {
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Find(std::string("Panel ") + names[k])->activeSelf(), k == shown) << names[k];
    EXPECT_EQ(man->scrollRect->content.get(),
              Find(std::string("Panel ") + names[shown])->GetComponent<engine::RectTransform>());
  };
  expectShown(0);

  // The repeated 2 presses the tab that is already open. It must log the same three lines and
  // leave its panel shown, so a press works as a plain set and not as a toggle.
  for (int k : {1, 2, 2, 0}) {
    SCOPED_TRACE(names[k]);
    log.Clear();
    Press(std::string("Tab ") + names[k]);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Tab | Activate | ", "ManTab | SetTab | ",
                                                    "Tab | ShowContent | "}));
    for (auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Warning);
    expectShown(k);
  }
}

// ---------------------------------------------------------------------------------------------
// Fades and motion

TEST_F(ButtonsTest, FadeInFromTransparentWhiteWhilePaused) {
  Load([&](Scene& s) {
    Object& canvas = Canvas(s);
    Object& o = s.CreateObject("Flash", &canvas);
    o.AddComponent<engine::RectTransform>();
    // A tinted start colour proves that the fade-in replaces the colour with white; starting from
    // white would hide a fade that changes nothing but alpha.
    o.AddComponent<engine::UiImage>().color = {0.2f, 0.4f, 0.6f, 1};
    o.AddComponent<Holder>();
    auto& f = o.AddComponent<Fade>();
    f.dur = 0.5f;
    f.easy = engine::Ease::Linear;
  });
  auto* img = Find("Flash")->GetComponent<engine::UiImage>();
  engine::Time::SetTimeScale(0);
  Step();
  EXPECT_EQ(img->color.r, 1.0f);
  EXPECT_EQ(img->color.g, 1.0f);
  EXPECT_EQ(img->color.b, 1.0f);
  // One frame of a linear 0.5 s fade is 1/30, about 0.033, so 0.05 leaves room for the first step
  // but not for a fade that began opaque.
  EXPECT_LT(img->color.a, 0.05f);
  Step(Frames(0.5f) + 1);
  ExpectColor(img->color, Color::White());

  // Replays from transparent.
  Find("Flash")->GetComponent<Fade>()->Restart();
  // Checked without a step in between: Restart must reset the alpha at once, or the finished
  // picture would flash for one more frame.
  EXPECT_LT(img->color.a, 0.01f);
  Step(Frames(0.5f) + 1);
  ExpectColor(img->color, Color::White());
}

TEST_F(ButtonsTest, FadeOutFollowsScaledTime) {
  Load([&](Scene& s) {
    Object& o = s.CreateObject("Shade", &Canvas(s));
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::UiImage>().color = {0.2f, 0.4f, 0.6f, 1};
    o.AddComponent<Holder>();
    auto& f = o.AddComponent<Fade>();
    f.dur = 0.5f;
    f.toFade = true;
  });
  auto* img = Find("Shade")->GetComponent<engine::UiImage>();
  engine::Time::SetTimeScale(0);
  // A full second of frames, twice the fade's length, passes at time scale 0. A fade in real time
  // would be finished by now, so the unchanged alpha shows that this direction waits for game
  // time.
  Step(Frames(1));
  ExpectColor(img->color, {0.2f, 0.4f, 0.6f, 1});  // the tint stays, nothing moves while paused
  engine::Time::SetTimeScale(1);
  Step(Frames(0.5f) + 1);
  ExpectColor(img->color, {0.2f, 0.4f, 0.6f, 0});
}

TEST_F(ButtonsTest, VerticalMoverLoopsAnchorsAndMirrorsY) {
  // The start height 100 shows the mirroring to -100. The start height 0 mirrors onto itself,
  // which allows an exact comparison at the end.
  for (float y0 : {0.0f, 100.0f}) {
    SCOPED_TRACE(y0);
    Load([&](Scene& s) {
      Object& o = s.CreateObject("Cloud", &Canvas(s));
      auto& rt = o.AddComponent<engine::RectTransform>();
      rt.anchoredPosition = {30, y0};
      auto& m = o.AddComponent<RectTransformVerticalMove>();
      m.animEase = engine::Ease::Linear;
      m.loopType = engine::LoopType::Restart;
      m.targetAnchorMin = {0.1f, 0.3f};
      m.targetAnchorMax = {0.9f, 0.7f};
      m.animDur = 1;
      m.delayDur = 0.5f;
    });
    auto* rt = Find("Cloud")->GetComponent<engine::RectTransform>();
    Step(Frames(0.5f) - 2);  // still waiting
    EXPECT_EQ(rt->anchorMin, Vec2(0.5f, 0.5f));
    EXPECT_EQ(rt->anchoredPosition.y, y0);
    // 28 + 17 = 45 frames are 0.75 s, less 0.5 s of delay: a quarter of the 1 s loop. The left
    // anchor is 0.5 - 0.4 * 0.25 = 0.4, the top one 0.5 + 0.2 * 0.25 = 0.55, and y goes from 100
    // towards -100, reaching 50.
    Step(Frames(0.25f) + 2);  // a quarter of the first loop
    EXPECT_NEAR(rt->anchorMin.x, 0.4f, 0.02f);
    EXPECT_NEAR(rt->anchorMax.y, 0.55f, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition.y, y0 * 0.5f, 2);
    EXPECT_EQ(rt->anchoredPosition.x, 30);
    // One whole loop later the values must be the same as before. A loop that swung back would be
    // at three quarters instead, with y near -50.
    Step(Frames(1));  // a quarter into the second loop: it restarted from the start values
    EXPECT_NEAR(rt->anchorMin.x, 0.4f, 0.02f);
    EXPECT_NEAR(rt->anchoredPosition.y, y0 * 0.5f, 2);
    if (y0 == 0) {
      EXPECT_EQ(rt->anchoredPosition.y, 0);
    }
  }
}

}  // namespace
