#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Pictures as wide as half the font size per byte and one font size high, counted.
class StubTextDrawer : public TextDrawer {
 public:
  std::shared_ptr<const Image> Render(std::string_view text, int pixelSize, Color, int,
                                      TextAlign) override {
    ++renders;
    auto img = std::make_shared<Image>(static_cast<int>(text.size()) * pixelSize / 2, pixelSize);
    for (size_t i = 3; i < img->rgba.size(); i += 4) img->rgba[i] = 255;
    return img;
  }
  // The same size without a picture; lines break at '\n' only.
  TextExtent Measure(std::string_view text, int pixelSize, int) override {
    int lines = 1, widest = 0, run = 0;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
        run = 0;
      } else {
        widest = std::max(widest, ++run);
      }
    }
    return {widest * pixelSize / 2, lines * pixelSize, lines};
  }
  int renders = 0;
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// A 540 x 1200 window: the canvas scale is min(540/1080, 1200/1920) = 0.5, so the canvas is
// 1080 x 2400 reference pixels and one reference pixel is half a screen pixel.
class UiTest : public EngineFixture {
 protected:
  UiTest() {
    engine.SetScreenSize(540, 1200);
    SetTextDrawer(engine, text);
  }

  // Builds the scene with a root canvas; `build` adds the rest under it.
  void Build(std::function<void(Scene&, Object& canvas)> build) {
    Load([build](Scene& s) {
      Object& c = s.CreateObject("Canvas");
      c.AddComponent<Canvas>();
      c.AddComponent<RectTransform>();
      build(s, c);
    });
    Step();
  }

  static Object& Box(Scene& s, Object& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
    Object& o = s.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place(anchor, pos, size);
    return o;
  }

  UiSystem& ui() { return scene().GetSystem<UiSystem>(); }
  PointerInput& pointer() { return PointerOf(engine); }
  template <class T>
  T& Get(std::string_view name) {
    return *Find(name)->GetComponent<T>();
  }

  void Tap(Vec2 p) {
    pointer().Press(p);
    pointer().Release(p);
    Step();
  }
  void Drag(Vec2 from, Vec2 to) {
    pointer().Press(from);
    pointer().Move((from + to) / 2);
    pointer().Move(to);
    pointer().Release(to);
    Step();
  }

  std::shared_ptr<StubTextDrawer> text = std::make_shared<StubTextDrawer>();
};

TEST_F(UiTest, RectsFollowAnchorsPivotSizeAndTransformUnderScaledCanvas) {
  Build([](Scene& s, Object& c) {
    // A bar across the top, 50 in from each side, 400 high, 50 below the top edge.
    Object& bar = s.CreateObject("Bar", &c);
    auto& rt = bar.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {-100, 400};
    rt.anchoredPosition = {0, -50};
    Box(s, bar, "Corner", {0, 0}, {60, 45}, {100, 50}).GetComponent<RectTransform>()->pivot = {0,
                                                                                               0};
    Box(s, bar, "Knob", {0.5f, 0.5f}, {}, {40, 40}).transform().SetLocalPosition({-20, 0, 0});
    Box(s, bar, "Pulse", {0.5f, 0.5f}, {}, {40, 40}).transform().SetLocalScale({2, 2, 1});
    Box(s, bar, "Turned", {0.5f, 0.5f}, {}, {40, 20}).transform().SetLocalRotation(90);
    Box(s, c, "Other", {0, 0}, {200, 200}, {100, 100});
  });
  EXPECT_FLOAT_EQ(Get<Canvas>("Canvas").scaleFactor(), 0.5f);
  ExpectRect(Get<Canvas>("Canvas").rect(), 0, 0, 1080, 2400);

  // Reference: x 50..1030, y 1950..2350; screen is half of that.
  ExpectRect(Get<RectTransform>("Bar").ScreenRect(), 25, 975, 490, 200);
  ExpectRect(Get<RectTransform>("Bar").rect(), -490, -400, 980, 400);
  ExpectRect(Get<RectTransform>("Corner").ScreenRect(), 25 + 30, 975 + 22.5f, 50, 25);
  // The bar's centre is at screen (270, 1075); the knob sits 20 reference pixels left of it.
  ExpectRect(Get<RectTransform>("Knob").ScreenRect(), 270 - 10 - 10, 1065, 20, 20);
  ExpectRect(Get<RectTransform>("Pulse").ScreenRect(), 250, 1055, 40, 40);
  ExpectRect(Get<RectTransform>("Turned").ScreenRect(), 265, 1065, 10, 20);
  EXPECT_TRUE(Get<RectTransform>("Turned").ContainsScreenPoint({270, 1072}));
  EXPECT_FALSE(Get<RectTransform>("Turned").ContainsScreenPoint({262, 1075}));

  // Moving the corner under another parent keeps its local values.
  Find("Corner")->SetParent(Find("Other"));
  ExpectRect(Get<RectTransform>("Corner").ScreenRect(), 75 + 30, 75 + 22.5f, 50, 25);

  // A wider window gives the canvas more width, at the same scale.
  engine.SetScreenSize(1080, 1920);
  EXPECT_FLOAT_EQ(Get<Canvas>("Canvas").scaleFactor(), 1.0f);
  ExpectRect(Get<RectTransform>("Bar").ScreenRect(), 50, 1470, 980, 400);
}

TEST_F(UiTest, SliderNotifiesOnlyRealChanges) {
  Build([](Scene& s, Object& c) {
    Box(s, c, "S", {0.5f, 0.5f}, {}, {400, 40}).AddComponent<Slider>();
  });
  auto& slider = Get<Slider>("S");
  slider.SetMaxValue(10);
  slider.SetValueWithoutNotify(5);
  std::vector<float> calls;
  slider.onValueChanged.Subscribe([&](float v) { calls.push_back(v); });

  struct Case {
    const char* what;
    std::function<void()> op;
    std::vector<float> calls;
    float value;
  };
  const std::vector<Case> cases = {
      {"same value", [&] { slider.SetValue(5); }, {}, 5},
      {"new value", [&] { slider.SetValue(7); }, {7}, 7},
      {"above max clamps", [&] { slider.SetValue(20); }, {10}, 10},
      {"clamped to the same", [&] { slider.SetValue(30); }, {}, 10},
      {"max below value clamps", [&] { slider.SetMaxValue(8); }, {8}, 8},
      {"max above value", [&] { slider.SetMaxValue(9); }, {}, 8},
      {"without notify", [&] { slider.SetValueWithoutNotify(2.5f); }, {}, 2.5f},
      {"min above value clamps", [&] { slider.SetMinValue(3); }, {3}, 3},
      {"whole numbers round",
       [&] {
         slider.SetValue(4.4f);
         slider.SetWholeNumbers(true);
       },
       {4.4f, 4},
       4},
      {"not a number", [&] { slider.SetValue(std::numeric_limits<float>::quiet_NaN()); }, {}, 4},
  };
  for (const Case& c : cases) {
    calls.clear();
    c.op();
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_FLOAT_EQ(slider.value(), c.value) << c.what;
  }
  EXPECT_TRUE(log.Contains("not a number"));
}

TEST_F(UiTest, RayCastTakesTopmostAndHonoursCanvasGroups) {
  Build([](Scene& s, Object& c) {
    Box(s, c, "Back", {0.5f, 0.5f}, {}, {400, 400}).AddComponent<UiImage>();
    Object& front = Box(s, c, "Front", {0.5f, 0.5f}, {}, {200, 200});
    front.AddComponent<UiImage>();
    front.AddComponent<CanvasGroup>();
    Object& label = Box(s, front, "Label", {0.5f, 0.5f}, {}, {200, 200});
    label.AddComponent<Text>().text = "hi";  // not a ray cast target
    // A later canvas with a lower order lies underneath.
    Object& low = s.CreateObject("Low");
    low.AddComponent<Canvas>().sortingOrder = -1;
    Box(s, low, "LowImage", {0.5f, 0.5f}, {}, {1000, 1000}).AddComponent<UiImage>();
  });
  const Vec2 centre{270, 600}, edge{270 + 75, 600};  // edge: inside Back, outside Front
  EXPECT_EQ(ui().Raycast(centre).object, Find("Front"));
  EXPECT_EQ(ui().Raycast(edge).object, Find("Back"));
  EXPECT_EQ(ui().Raycast({270, 400}).object, Find("LowImage"));

  auto& group = Get<CanvasGroup>("Front");
  group.blocksRaycasts = false;
  EXPECT_EQ(ui().Raycast(centre).object, Find("Back"));
  group.blocksRaycasts = true;
  group.interactable = false;
  UiSystem::Hit hit = ui().Raycast(centre);
  EXPECT_EQ(hit.object, Find("Front"));
  EXPECT_FALSE(hit.interactable);
  EXPECT_EQ(ui().PickTarget(centre), nullptr);  // in the way, but inert
}

// Counts what reaches an object.
struct Probe : Component, IPointerDownHandler, IPointerUpHandler {
  int downs = 0, ups = 0;
  void OnPointerDown(const PointerEventData&) override { ++downs; }
  void OnPointerUp(const PointerEventData&) override { ++ups; }
};

TEST_F(UiTest, PointerEventsClickButtonsAndReachWorldObjects) {
  Build([](Scene& s, Object& c) {
    Object& b = Box(s, c, "Button", {0.5f, 0.5f}, {}, {200, 100});
    b.AddComponent<UiImage>();
    b.AddComponent<Button>();
    b.AddComponent<PointerRelay>();
    Box(s, b, "Caption", {0.5f, 0.5f}, {}, {200, 100}).AddComponent<UiImage>();  // bubbles up
    Object& locked = Box(s, c, "Locked", {0.5f, 0.5f}, {0, 400}, {200, 100});
    locked.AddComponent<UiImage>();
    locked.AddComponent<Button>().interactable = false;
    s.CreateObject("Ball").AddComponent<Probe>();
  });
  auto& button = Get<Button>("Button");
  int clicks = 0, relayDowns = 0, relayUps = 0, leaves = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  auto& relay = Get<PointerRelay>("Button");
  relay.onPointerDown.Subscribe([&] { ++relayDowns; });
  relay.onPointerUp.Subscribe([&] { ++relayUps; });
  relay.onPointerLeave.Subscribe([&] { ++leaves; });
  int lockedClicks = 0;
  Get<Button>("Locked").onClick.Subscribe([&] { ++lockedClicks; });
  Object* ball = Find("Ball");
  ui().AddWorldPicker([ball](Vec2 p) { return p.y < 100 ? ball : nullptr; });

  const Vec2 on{270, 600}, off{270, 700};
  Tap(on);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(relayDowns, 1);
  EXPECT_EQ(relayUps, 1);

  // Let go elsewhere: the up still reaches the button, but it is no click; nor is a press that
  // began elsewhere.
  pointer().Press(on);
  pointer().Move(off);
  pointer().Release(off);
  Step();
  pointer().Press(off);
  pointer().Move(on);
  pointer().Release(on);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(relayUps, 2);
  EXPECT_GE(leaves, 1);
  EXPECT_FALSE(button.isPressed());

  Tap({270, 800});  // the locked button
  EXPECT_EQ(lockedClicks, 0);
  button.Click();
  EXPECT_EQ(clicks, 2);

  // Nothing of the interface under the pointer: the world object takes down and up.
  Tap({100, 50});
  auto& probe = *ball->GetComponent<Probe>();
  EXPECT_EQ(probe.downs, 1);
  EXPECT_EQ(probe.ups, 1);
  Tap(on);  // the interface is in the way of the world
  EXPECT_EQ(probe.downs, 1);
}

TEST_F(UiTest, SliderFollowsThePointer) {
  Build([](Scene& s, Object& c) {
    Object& o = Box(s, c, "S", {0.5f, 0.5f}, {}, {400, 40});
    o.AddComponent<UiImage>();
    auto& slider = o.AddComponent<Slider>();
    Object& fill = s.CreateObject("Fill", &o);
    fill.AddComponent<RectTransform>();
    fill.AddComponent<UiImage>();
    slider.fillRect = fill.GetComponent<RectTransform>();
  });
  auto& slider = Get<Slider>("S");
  slider.SetMaxValue(4);
  std::vector<float> calls;
  slider.onValueChanged.Subscribe([&](float v) { calls.push_back(v); });
  // The slider spans screen x 170..370 at y 600.
  Tap({220, 600});
  EXPECT_FLOAT_EQ(slider.value(), 1);
  Drag({220, 600}, {420, 600});
  EXPECT_FLOAT_EQ(slider.value(), 4);
  EXPECT_EQ(calls, (std::vector<float>{1, 3, 4}));
  EXPECT_FLOAT_EQ(Get<RectTransform>("Fill").anchorMax.x, 1);
}

// The view's bar shows the share of the content in view and where the view is, and goes while
// nothing scrolls.
TEST_F(UiTest, ScrollViewClampsToContentAndSwapsContent) {
  Build([](Scene& s, Object& c) {
    Object& view = Box(s, c, "View", {0.5f, 0.5f}, {}, {400, 400});
    view.AddComponent<UiImage>();
    auto& sv = view.AddComponent<ScrollView>();
    Object& list = s.CreateObject("List", &view);
    auto& rt = list.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 1000};
    Object& item = Box(s, list, "Item", {0.5f, 1}, {0, -100}, {200, 100});
    item.AddComponent<UiImage>();
    item.AddComponent<Button>();
    Object& small = s.CreateObject("Small", &view);
    auto& srt = small.AddComponent<RectTransform>();
    srt.Place({0.5f, 0.5f}, {0, -300}, {400, 100});
    sv.content = &rt;
    Object& bar = Box(s, view, "Bar", {1, 1}, {}, {10, 100});
    sv.verticalBar = bar.GetComponent<RectTransform>();
  });
  auto& sv = Get<ScrollView>("View");
  auto& list = Get<RectTransform>("List");
  int clicks = 0;
  Get<Button>("Item").onClick.Subscribe([&] { ++clicks; });

  // Screen: the view is 170..370 x 500..700; one reference pixel is half a screen pixel.
  // A drag that begins and ends on the item (which moves along) scrolls and does not click.
  Step();
  ExpectRect(Get<RectTransform>("Bar").ScreenRect(), 365, 620, 5, 80);  // 400 of 1000, at the top
  Drag({270, 640}, {270, 660});
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(list.anchoredPosition.y, 40, 1e-3f);
  Drag({270, 550}, {270, 650});  // 200 reference pixels up
  EXPECT_NEAR(list.anchoredPosition.y, 240, 1e-3f);
  EXPECT_NEAR(sv.verticalNormalizedPosition(), 1 - 240.0f / 600, 1e-4f);
  Drag({270, 650}, {270, 550});  // back down, and no further than the top
  Drag({270, 650}, {270, 450});
  EXPECT_NEAR(list.anchoredPosition.y, 0, 1e-3f);
  Tap({270, 650});  // a tap on the item is still a click
  EXPECT_EQ(clicks, 1);
  Drag({270, 510}, {270, 1000});  // far past the bottom
  EXPECT_NEAR(list.anchoredPosition.y, 600, 1e-3f);
  ExpectRect(Get<RectTransform>("Bar").ScreenRect(), 365, 500, 5, 80);
  pointer().Move({270, 600});
  pointer().Scroll({0, 1});  // towards the top by one notch
  Step();
  EXPECT_NEAR(list.anchoredPosition.y, 600 - sv.scrollSensitivity, 1e-3f);

  // Smaller content is pinned to the top, wherever it was.
  sv.SetContent(&Get<RectTransform>("Small"));
  ExpectRect(Get<RectTransform>("Small").ScreenRect(), 170, 650, 200, 50);
  EXPECT_FALSE(Find("Bar")->activeSelf());
}

TEST_F(UiTest, DrawListHoldsTheTreeInOrderAndTextIsCached) {
  Build([](Scene& s, Object& c) {
    Object& panel = s.CreateObject("Panel", &c);
    panel.AddComponent<RectTransform>().Stretch();
    panel.AddComponent<UiImage>().color = {1, 0, 0, 1};
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Object& icon = Box(s, panel, "Icon", {0, 0}, {100, 100}, {100, 100});
    auto& img = icon.AddComponent<UiImage>();
    img.sprite = Sprite::Create(std::make_shared<Texture>(8, 4), {0, 0, 8, 4});
    img.preserveAspect = true;
    Object& label = Box(s, panel, "Label", {0.5f, 0.5f}, {}, {400, 100});
    auto& t = label.AddComponent<Text>();
    t.text = "abcd";
    t.fontSize = 40;
    t.alignment = TextAnchor::UpperLeft;
    label.AddComponent<Outline>().effectDistance = {2, 2};
    Object& hidden = Box(s, panel, "Hidden", {0.5f, 0.5f}, {}, {10, 10});
    hidden.AddComponent<UiImage>();
    hidden.SetActive(false);
  });
  DrawList list;
  ui().Draw(list);
  ASSERT_EQ(list.commands().size(), 1u + 1u + 5u);
  const DrawQuad& panel = list.commands()[0].quad;
  ExpectRect(panel.dest, 0, 0, 540, 1200);
  EXPECT_EQ(panel.color, (Color{1, 0, 0, 0.5f}));
  const DrawQuad& icon = list.commands()[1].quad;
  EXPECT_TRUE(icon.texture);
  ExpectRect(icon.dest, 25, 37.5f, 50, 25);  // a 2:1 sprite kept whole in a square
  // Text at 40 * 0.5 = 20 px: 40 x 20 screen pixels in the label's top-left corner; four outline
  // copies one screen pixel off diagonally, then the text.
  const DrawQuad& textQuad = list.commands()[6].quad;
  ExpectRect(textQuad.dest, 170, 605, 40, 20);
  ExpectRect(list.commands()[2].quad.dest, 171, 606, 40, 20);
  EXPECT_EQ(list.commands()[2].quad.color, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(text->renders, 2);  // the text and its white copy for the outline

  ui().Draw(list);
  EXPECT_EQ(text->renders, 2);
  Get<Text>("Label").text = "abcdef";
  Get<Outline>("Label").SetEnabled(false);
  list.Clear(Color::Black());
  ui().Draw(list);
  EXPECT_EQ(text->renders, 3);
  EXPECT_EQ(list.commands().size(), 3u);
}

// A label too big for its rectangle draws at the largest size that fits, down to its minimum;
// one line may stand out of a low rectangle. The stub's text is half the size wide per letter.
TEST_F(UiTest, TextShrinksToFitItsRectangleDownToItsMinimum) {
  struct Case {
    const char* what;
    std::string text;
    Vec2 box;  // reference pixels; the canvas halves them
    std::string fitSample = {};
    bool shrink = true;
    int pixelSize = 0;  // expected, screen pixels (font 40 and minimum 22 are 20 and 11)
  };
  const std::string letters26 = "abcdefghijklmnopqrstuvwxyz";
  const Case cases[] = {
      {"fits", "abcd", {400, 100}, {}, true, 20},
      {"too wide", letters26, {400, 100}, {}, true, 15},  // 26 * 15 / 2 = 195 of 200
      {"too wide even at the minimum", letters26 + letters26, {400, 100}, {}, true, 11},
      {"two lines too tall", "ab\ncd", {400, 60}, {}, true, 15},  // 2 * 15 = 30 of 30
      {"one line may be taller", "ab", {400, 20}, {}, true, 20},
      {"sized for the sample", "ab", {400, 100}, letters26, true, 15},
      {"shrinking off", letters26, {400, 100}, {}, false, 20},
  };
  Build([&](Scene& s, Object& c) {
    for (const Case& k : cases) {
      auto& t = Box(s, c, k.what, {0.5f, 0.5f}, {}, k.box).AddComponent<Text>();
      t.text = k.text;
      t.fontSize = 40;
      t.fitSample = k.fitSample;
      t.shrinkToFit = k.shrink;
    }
  });
  DrawList list;
  ui().Draw(list);
  for (const Case& k : cases)
    EXPECT_EQ(Get<Text>(k.what).lastDrawn().pixelSize, k.pixelSize) << k.what;

  // The size is worked out again when the text changes.
  Get<Text>("fits").text = letters26;
  ui().Draw(list);
  EXPECT_EQ(Get<Text>("fits").lastDrawn().pixelSize, 15);
}

TEST_F(UiTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  Build([](Scene& s, Object& c) {
    Object& box = Box(s, c, "Box", {0, 0}, {400, 200}, {400, 200});
    auto& img = box.AddComponent<UiImage>();
    img.sprite = Sprite::Create(std::make_shared<Texture>(30, 30), {0, 0, 30, 30});
    img.sliceBorder = 10;
    img.sliceScale = 4;  // corners of 40 reference pixels, 20 screen pixels
  });
  DrawList list;
  ui().Draw(list);
  ASSERT_EQ(list.commands().size(), 9u);
  const DrawQuad& corner = list.commands()[0].quad;
  ExpectRect(corner.source, 0, 0, 10, 10);
  EXPECT_NEAR(corner.dest.width, 20, 1e-3f);
  const DrawQuad& middle = list.commands()[4].quad;
  ExpectRect(middle.source, 10, 10, 10, 10);
  EXPECT_NEAR(middle.dest.width, 200 - 40, 1e-3f);  // 400 x 200 reference is 200 x 100 on screen
  EXPECT_NEAR(middle.dest.height, 100 - 40, 1e-3f);
}

// A box at a fractional place and size: its nine pieces still start and end on whole screen
// pixels, and each meets its neighbour exactly, so no renderer leaves a hairline between them.
TEST_F(UiTest, NineSlicePiecesMeetOnWholePixels) {
  Build([](Scene& s, Object& c) {
    Object& box = Box(s, c, "Box", {0, 0}, {3.3f, 7.7f}, {401.3f, 200.9f});
    auto& img = box.AddComponent<UiImage>();
    img.sprite = Sprite::Create(std::make_shared<Texture>(30, 30), {0, 0, 30, 30});
    img.sliceBorder = 10;
    img.sliceScale = 3.3f;
  });
  DrawList list;
  ui().Draw(list);
  ASSERT_EQ(list.commands().size(), 9u);
  auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
  for (int k = 0; k < 9; ++k) {
    const Rect& d = list.commands()[k].quad.dest;
    EXPECT_TRUE(whole(d.x) && whole(d.y) && whole(d.x + d.width) && whole(d.y + d.height))
        << "piece " << k << " at " << d.x << ", " << d.y << " size " << d.width << " x "
        << d.height;
    if (k % 3 != 2) {
      const Rect& right = list.commands()[k + 1].quad.dest;
      EXPECT_NEAR(d.x + d.width, right.x, 1e-3f) << "piece " << k;
    }
    if (k < 6) {
      const Rect& next = list.commands()[k + 3].quad.dest;
      EXPECT_NEAR(std::min(d.y, next.y) + (d.y < next.y ? d.height : next.height),
                  std::max(d.y, next.y), 1e-3f)
          << "piece " << k;
    }
  }
}

TEST_F(UiTest, LayoutsPlaceChildrenAndFitTheirHeight) {
  Build([](Scene& s, Object& c) {
    Object& grid = s.CreateObject("Grid", &c);
    auto& rt = grid.AddComponent<RectTransform>();
    rt.Place({0, 1}, {0, 0}, {340, 0});
    rt.pivot = {0, 1};
    auto& g = grid.AddComponent<GridLayout>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    g.padding = {10, 10, 20, 20};
    g.fitHeight = true;
    for (int i = 0; i < 4; ++i) Box(s, grid, "Cell" + std::to_string(i), {}, {}, {1, 1});
    Object& stack = Box(s, c, "Stack", {0.5f, 0.5f}, {}, {300, 0});
    auto& v = stack.AddComponent<VerticalLayout>();
    v.spacing = 10;
    v.fitHeight = true;
    Box(s, stack, "A", {}, {}, {1, 40});
    Box(s, stack, "B", {}, {}, {1, 60});
  });
  EXPECT_EQ(Get<GridLayout>("Grid").ColumnCount(), 3);  // (320 + 10) / 110
  // Rows: 20 + 50 + 5 + 50 + 20.
  EXPECT_NEAR(Get<RectTransform>("Grid").rect().height, 145, 1e-3f);
  // The canvas is 2400 high: cell 3 is on the second row, first column.
  auto cell = [&](int i) { return Get<RectTransform>("Cell" + std::to_string(i)).ScreenRect(); };
  ExpectRect(cell(0), 5, 1200 - 10 - 25, 50, 25);
  ExpectRect(cell(2), 5 + 110, 1200 - 10 - 25, 50, 25);
  ExpectRect(cell(3), 5, 1200 - 10 - 25 - 27.5f, 50, 25);

  EXPECT_NEAR(Get<RectTransform>("Stack").rect().height, 110, 1e-3f);
  ExpectRect(Get<RectTransform>("A").ScreenRect(), 195, 600 + 27.5f - 20, 150, 20);
  ExpectRect(Get<RectTransform>("B").ScreenRect(), 195, 600 - 27.5f, 150, 30);
}

}  // namespace
