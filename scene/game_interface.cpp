/*
 * Builds the main canvas and the widgets on it, and wires them to the managers that drive them.
 * BuildInterface runs the builders in a fixed order, because later ones look up objects and
 * components that earlier ones made. Each builder creates plain boxes and labels through the kit
 * helpers, then hands references to them to a component such as TopUI, ManStatistics or ManOption,
 * which works them at run time. Pictures, sounds and kinds come from the shared GameData. Switches
 * and displays that belong together meet through a common preference key rather than a direct
 * link.
 */
#include <string>

#include "engine/tween/easing.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/audio/ButtonChangeMusic.h"
#include "game/audio/ButtonChangeSFX.h"
#include "game/collections/DrawIcon.h"
#include "game/collections/ManCollection.h"
#include "game/collections/TopUI.h"
#include "game/localisation/TextTranslate.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ButtonBackground.h"
#include "game/presentation/ButtonLongPress.h"
#include "game/presentation/ManCanvas.h"
#include "game/presentation/ManTab.h"
#include "game/presentation/Tab.h"
#include "game/settings/ButtonPrefDeleteAll.h"
#include "game/settings/FPSChange.h"
#include "game/settings/ManFPS.h"
#include "game/settings/ManOption.h"
#include "game/settings/ManStatistics.h"
#include "game/settings/SliderElement.h"
#include "game/settings/TextFPS.h"
#include "game/settings/ToggleSlider.h"
#include "game/settings/ToggleStatistics.h"
#include "game/simulation/ElementIndicator.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGameUI.h"
#include "scene/EscapeCloses.h"
#include "scene/GameOverDetails.h"
#include "scene/HideAfterStart.h"
#include "scene/InterfaceHelpers.h"
#include "scene/PlayControls.h"
#include "scene/ScreenLayout.h"
#include "scene/collection_browser.h"
#include "scene/game_data.h"
#include "scene/game_parts.h"
#include "scene/palette.h"
#include "scene/scene_values.h"
#include "scene/ui_kit.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using kit::At;
using kit::Fill;
using kit::PanelAnim;

using namespace palette;

// A gentle pulse for buttons and pictures that invite a look.
void Pulse(Anim& anim, float amount, float halfCycle) {
  // Only x and y grow, z stays 1. The winner picture passes 1.08 and 0.6: a scale 8% above normal,
  // with 0.6 as the time of one half of the pulse.
  anim.edit().liveScale = {amount, amount, 1};
  anim.edit().liveDur = halfCycle;
  anim.edit().liveEase = engine::Ease::InOutSine;
}

void BuildTopBar(Scene& s, Object& canvas, GameData& d) {
  engine::UiImage& bar =
      kit::Box(s, &canvas, "Top Bar", At({0.5f, 1}, {0, -16}, {1032, 184}, {0.5f, 1}), kPanel,
               kit::RoundedSprite());
  Object& barObj = bar.object();
  Anim& barAnim = PanelAnim(barObj, true);
  auto& top = barObj.AddComponent<TopUI>();
  // TopUI gets the whole bar as a button besides the two arrows, so a tap on the bar between them
  // has its own handler.
  top.topAnim = barAnim;
  top.topButton = barObj.AddComponent<engine::Button>();
  top.topButton->targetGraphic = &bar;
  top.lastCollection = kit::ButtonBox(s, &barObj, "Previous Collection",
                                      At({0, 0.5f}, {82, 0}, {124, 140}), kButton, "\u25C0", 60);
  top.nextCollection = kit::ButtonBox(s, &barObj, "Next Collection",
                                      At({1, 0.5f}, {-82, 0}, {124, 140}), kButton, "\u25B6", 60);

  // The three kinds with their live counts, between the arrows; a cell holds a four-digit count.
  struct Slot {
    // Pairs a kind with the arena's field for its indicator. The field is a pointer so that the
    // loop below can fill three different members with the same code.
    const char* name;
    ElementType* kind;
    engine::Ref<ElementIndicator>* field;
  };
  // The scene must already hold a ManElement, since the addresses of its three indicator fields
  // are taken right away.
  ManElement* arena = s.FindComponent<ManElement>();
  Slot slots[] = {{"Rock", d.rock.get(), &arena->rockElementVisual},
                  {"Paper", d.paper.get(), &arena->paperElementVisual},
                  {"Scissors", d.scissors.get(), &arena->scissorsElementVisual}};
  // Cell centres fall at -252, 0 and 252. With cells 244 wide that leaves 8 between neighbours, so
  // a wider cell needs a larger step as well.
  float x = -252;
  for (Slot& slot : slots) {
    Object& cell = kit::Node(s, &barObj, std::string(slot.name) + " Indicator",
                             At({0.5f, 0.5f}, {x, 0}, {244, 150}));
    auto& indicator = cell.AddComponent<ElementIndicator>();
    indicator.type = slot.kind;
    // The picture covers 2 to 90 of the 244-wide cell and the count 96 to 242, so the two never
    // touch while the text keeps to its box.
    indicator.img = kit::Box(s, &cell, std::string(slot.name) + " Picture",
                             At({0, 0.5f}, {46, 0}, {88, 88}), Color::White());
    indicator.img->preserveAspect = true;
    indicator.elementCountText = kit::Label(s, &cell, std::string(slot.name) + " Count",
                                            At({0, 0.5f}, {96, 0}, {146, 100}, {0, 0.5f}), "0", 48,
                                            kText, engine::TextAnchor::MiddleLeft);
    indicator.elementCountText->wrap = false;  // four-digit counts run on rather than break
    *slot.field = indicator;
    x += 252;
  }
}

void BuildStatistics(Scene& s, Object& canvas, GameData& d) {
  Object& block = kit::Node(s, &canvas, "Statistics", At({0, 0}, {36, 36}, {440, 330}, {0, 0}));
  auto& stats = block.AddComponent<ManStatistics>();
  // The same key is given to the Statistics switch on the options page, which is how the switch
  // and this block agree on whether the block is shown.
  stats.prefKey = PrefKeys::Key::statisticsBool;
  // Each line carries its own backdrop, so the block reads over the arena and hides with it.
  engine::UiImage& headBack =
      kit::Box(s, &block, "Simulations And Round", At({0, 1}, {0, 0}, {440, 76}, {0, 1}), kPanel,
               kit::RoundedSprite());
  kit::Label(s, &headBack.object(), "Simulations And Round Caption",
             At({0, 0.5f}, {22, 0}, {160, 70}, {0, 0.5f}), "Games", 40, kDim,
             engine::TextAnchor::MiddleLeft);
  engine::Text& head = kit::Label(s, &headBack.object(), "Simulations And Round Text",
                                  At({1, 0.5f}, {-22, 0}, {220, 70}, {1, 0.5f}), "#0 (0)", 46,
                                  kText, engine::TextAnchor::MiddleRight);
  // ManStatistics receives the backdrop object as well as the text, so it can hide a whole line
  // and not just the writing on it.
  stats.simulationAndRoundObj = headBack.object();
  stats.simulationAndRoundText = head;
  // Each row writes its object and its value text back into ManStatistics through these two
  // pointers.
  struct Row {
    const char* name;
    ElementType* kind;
    engine::Ref<Object>* obj;
    engine::Ref<engine::Text>* text;
  };
  Row rows[] = {{"Rock", d.rock.get(), &stats.rockTextObj, &stats.rockTextValue},
                {"Paper", d.paper.get(), &stats.paperTextObj, &stats.paperTextValue},
                {"Scissors", d.scissors.get(), &stats.scissorsTextObj, &stats.scissorsTextValue}};
  // Offsets run -80, -164, -248 from the block's top. A row is 70 high, so 14 stays free between
  // rows, and the last one ends at 318 inside the 330-high block.
  float y = -80;
  for (Row& r : rows) {
    Object& row = kit::Box(s, &block, std::string(r.name) + " Wins",
                           At({0, 1}, {0, y}, {340, 70}, {0, 1}), kPanel, kit::RoundedSprite())
                      .object();
    engine::UiImage& icon = kit::Box(s, &row, std::string(r.name) + " Wins Icon",
                                     At({0, 0.5f}, {32, 0}, {62, 62}), Color::White());
    icon.preserveAspect = true;
    // The icon box is made without a sprite. DrawIcon gets the image, the kind and the collection
    // manager, so the picture can match the collection in use. ManCollection is looked up here and
    // so has to be in the scene beforehand.
    auto& draw = icon.object().AddComponent<DrawIcon>();
    draw.manEmoji = s.FindComponent<ManCollection>();
    draw.iconImg = icon;
    draw.elementType = r.kind;
    engine::Text& t = kit::Label(s, &row, std::string(r.name) + " Wins Value",
                                 At({0, 0.5f}, {86, 0}, {130, 70}, {0, 0.5f}), "0", 46, kText,
                                 engine::TextAnchor::MiddleLeft);
    kit::Label(s, &row, std::string(r.name) + " Wins Caption",
               At({1, 0.5f}, {-18, 0}, {130, 70}, {1, 0.5f}), "wins", 36, kDim,
               engine::TextAnchor::MiddleRight);
    *r.obj = row;
    *r.text = t;
    y -= 84;
  }
}

void BuildGameOver(Scene& s, Object& canvas, GameData& d) {
  engine::UiImage& panel = kit::Box(s, &canvas, "Game Over", At({0.5f, 0.5f}, {0, 20}, {700, 960}),
                                    kPanel, kit::RoundedSprite());
  Object& panelObj = panel.object();
  Anim& anim = PanelAnim(panelObj, true);
  // ManGameUI must exist by now; BuildInterface adds it to the managers before it calls this
  // builder.
  auto* ui = s.FindComponent<ManGameUI>();
  ui->winPanelAnim = anim;
  engine::UiImage& winIcon = kit::Box(s, &panelObj, "Winner Picture",
                                      At({0.5f, 0.5f}, {0, 220}, {380, 380}), Color::White());
  winIcon.preserveAspect = true;
  Pulse(PanelAnim(winIcon.object(), true), 1.08f, 0.6f);
  ui->winIconObj = winIcon.object();
  ui->winIconImg = winIcon;
  // The draw picture takes exactly the place and size of the winner picture, and the two titles
  // below share a place too. ManGameUI holds references to both sets, and only one of them may be
  // visible at a time or they overlap.
  engine::UiImage& drawIcon =
      kit::Box(s, &panelObj, "Draw Picture", At({0.5f, 0.5f}, {0, 220}, {380, 380}), Color::White(),
               d.drawPicture);
  drawIcon.preserveAspect = true;
  ui->drawIconObj = drawIcon.object();
  ui->noWinSprite = d.drawPicture;
  ui->winTitleObj = kit::Label(s, &panelObj, "Winner Title", At({0.5f, 0.5f}, {0, -50}, {700, 130}),
                               "Winner", 96, kWarm)
                        .object();
  ui->drawTitleObj = kit::Label(s, &panelObj, "Draw Title", At({0.5f, 0.5f}, {0, -50}, {700, 130}),
                                "Draw", 96, kDim)
                         .object();
  // On the canvas, which is always active: the panel is hidden when the first round ends.
  auto& details = canvas.AddComponent<GameOverDetails>();
  // The name starts empty and is filled in for each result, as are the time and countdown beneath
  // it.
  details.nameText = kit::Label(s, &panelObj, "Winner Name", At({0.5f, 0.5f}, {0, -150}, {700, 80}),
                                "", 60, kText);
  details.timeText =
      kit::Label(s, &panelObj, "Round Time", At({0.5f, 0.5f}, {0, -240}, {700, 64}), "", 46, kDim);
  details.countdownText = kit::Label(s, &panelObj, "Next Round Countdown",
                                     At({0.5f, 0.5f}, {0, -330}, {700, 64}), "", 46, kDim);
  // The panel starts hidden. This comes last, after its parts have been made and handed to
  // ManGameUI and GameOverDetails.
  panelObj.SetActive(false);
}

// A labelled slider row: name and value above, the bar, limits below. A whole-number slider
// steps by one, so its label, the camera and the spawn all see the same number.
SliderElement& SliderRow(Scene& s, Object& parent, const char* name, float y, float min, float max,
                         float extraMax, const char* suffix, bool whole) {
  // The y offset is the row's top edge measured from the top of the page, because both anchor and
  // pivot sit on the upper edge. A row is 190 high.
  Object& row = kit::Node(s, &parent, std::string(name) + " Row",
                          At({0.5f, 1}, {0, y}, {900, 190}, {0.5f, 1}));
  kit::Label(s, &row, std::string(name) + " Name", At({0, 1}, {0, 0}, {560, 70}, {0, 1}), name, 46,
             kText, engine::TextAnchor::MiddleLeft);
  auto& el = row.AddComponent<SliderElement>();
  // The value ends 70 short of the right edge, which leaves the last 64 for the flame mark made
  // next, with 6 between them.
  el.valueText =
      kit::Label(s, &row, std::string(name) + " Value", At({1, 1}, {-70, 0}, {260, 70}, {1, 1}), "",
                 46, kWarm, engine::TextAnchor::MiddleRight);
  el.ripObj = kit::Label(s, &row, std::string(name) + " Max", At({1, 1}, {0, 0}, {64, 70}, {1, 1}),
                         "\U0001F525", 46, kWarm)
                  .object();
  engine::UiImage& bar =
      kit::Box(s, &row, std::string(name) + " Slider", At({0.5f, 0.5f}, {0, -10}, {860, 34}),
               kPanelLight, kit::RoundedSprite());
  auto& slider = bar.object().AddComponent<engine::Slider>();
  slider.targetGraphic = &bar;
  slider.SetWholeNumbers(whole);
  // The fill hangs on the left edge and starts over the left half of the bar. The slider is given
  // its rect, and the handle's, to move them with the value.
  engine::UiImage& fill =
      kit::Box(s, &bar.object(), std::string(name) + " Fill",
               {{0, 0}, {0.5f, 1}, {}, {}, {0, 0.5f}}, kAccent, kit::RoundedSprite());
  // Fill and handle lie over the bar but ignore the pointer, so a press lands on the bar itself,
  // which carries both the Slider and the PointerRelay.
  fill.raycastTarget = false;
  engine::UiImage& handle =
      kit::Box(s, &bar.object(), std::string(name) + " Handle", At({0.5f, 0.5f}, {}, {84, 84}),
               Color::White(), kit::DiscSprite());
  handle.raycastTarget = false;
  slider.fillRect = fill.object().GetComponent<engine::RectTransform>();
  slider.handleRect = handle.object().GetComponent<engine::RectTransform>();
  el.slider = slider;
  el.eventTrigger = bar.object().AddComponent<engine::PointerRelay>();
  el.minText =
      kit::Label(s, &row, std::string(name) + " Min", At({0, 0}, {0, 0}, {200, 56}, {0, 0}), "", 34,
                 kDim, engine::TextAnchor::MiddleLeft);
  el.maxText =
      kit::Label(s, &row, std::string(name) + " Max Value", At({1, 0}, {0, 0}, {200, 56}, {1, 0}),
                 "", 34, kDim, engine::TextAnchor::MiddleRight);
  // The limits go to SliderElement, not to the slider, whose range is not set here. That is also
  // why the value, minimum and maximum labels were made with empty text. For the arena size the
  // three limits are 4, 30 and 80.
  el.addAfterValue = suffix;
  el.min = min;
  el.max = max;
  el.extraMax = extraMax;
  return el;
}

// A labelled on/off switch.
ToggleSlider& SwitchRow(Scene& s, Object& parent, const char* name, float y, bool save,
                        PrefKeys::Key key) {
  Object& row = kit::Node(s, &parent, std::string(name) + " Row",
                          At({0.5f, 1}, {0, y}, {900, 100}, {0.5f, 1}));
  kit::Label(s, &row, std::string(name) + " Name", At({0, 0.5f}, {0, 0}, {640, 90}, {0, 0.5f}),
             name, 46, kText, engine::TextAnchor::MiddleLeft);
  // The backdrop is the button of the switch. It starts in the off colour to match the knob's
  // starting place on the left.
  engine::UiImage& back =
      kit::Box(s, &row, std::string(name) + " Switch", At({1, 0.5f}, {-90, 0}, {180, 88}),
               kSwitchOff, kit::RoundedSprite());
  Object& sw = back.object();
  sw.AddComponent<engine::Button>().targetGraphic = &back;
  sw.AddComponent<Holder>();
  engine::UiImage& knob =
      kit::Box(s, &sw, std::string(name) + " Knob", At({0.5f, 0.5f}, {}, {72, 72}), Color::White(),
               kit::DiscSprite());
  knob.raycastTarget = false;
  // Off position: the 72-wide knob centred at -46 reaches -82, which is 8 inside the left edge of
  // the 180-wide switch. The 88 height leaves the same 8 above and below, so changing one size
  // means working out this offset again.
  knob.transform().SetLocalPosition({-46, 0, 0});
  auto& toggle = sw.AddComponent<ToggleSlider>();
  toggle.checkBackImg = back;
  toggle.onBackColor = kSwitchOn;
  toggle.dur = 0.2f;
  toggle.check = knob.transform();
  toggle.save = save;
  toggle.prefKey = key;
  return toggle;
}

// The frame-rate display, created under the main canvas while its switch is on.
engine::Template FpsDisplay() {
  // The function captures nothing and takes all it needs from the root it is given, so it can run
  // long after BuildInterface has returned, and again each time the display is created.
  return {"Frame Rate", [](Object& root) {
            Scene& s = root.scene();
            auto& rt = root.AddComponent<engine::RectTransform>();
            // The display's top is 226 below the canvas top. The top bar ends at 200 (16 plus
            // 184), so 26 stays free between them.
            rt.Place({0, 1}, {36, -226}, {230, 76});
            rt.pivot = {0, 1};
            // The root already exists here, so its backdrop is set up by hand rather than made as
            // a new object through kit::Box.
            auto& back = root.AddComponent<engine::UiImage>();
            back.color = kPanel;
            back.sprite = kit::RoundedSprite();
            back.sliceBorder = 40;
            // Taps pass through the display to whatever lies under it.
            back.raycastTarget = false;
            auto& fps = root.AddComponent<TextFPS>();
            fps._fpsText = kit::Label(s, &root, "Frame Rate Text",
                                      At({0, 0.5f}, {20, 0}, {110, 70}, {0, 0.5f}), "", 44, kWarm,
                                      engine::TextAnchor::MiddleRight);
            // Made after the scene's languages pass, so it binds its caption itself.
            TranslateLabel(kit::Label(s, &root, "Frame Rate Caption",
                                      At({1, 0.5f}, {-18, 0}, {90, 70}, {1, 0.5f}), "fps", 36, kDim,
                                      engine::TextAnchor::MiddleRight));
            fps._hudRefreshRate = 1;
          }};
}

// The panel: a backdrop that closes it, the box with its title and close button, the tab row
// and the scroll view that holds the Game page.
struct OptionsPanel {
  // Plain pointers to objects that live in the scene. They own nothing and serve only to carry the
  // parts from one builder to the next.
  Object* panel;
  Anim* anim;
  Object* page;
};

OptionsPanel BuildOptionsPanel(Scene& s, Object& canvas) {
  // A tap beside the open panel closes it; the backdrop also dims the arena behind.
  engine::UiImage& backdrop = kit::Box(s, &canvas, "Options Backdrop", Fill(), {0, 0, 0, 0.35f});
  // The backdrop is made before the panel, so it is the earlier sibling and lies behind it. Its
  // button gets the panel's animation further down, once that exists.
  engine::Button& backdropButton = backdrop.object().AddComponent<engine::Button>();
  backdropButton.targetGraphic = &backdrop;
  // Between the top bar and the settings button.
  engine::UiImage& panel =
      kit::Box(s, &canvas, "Options", {{0.5f, 0}, {0.5f, 1}, {0, -27}, {980, -465}}, kPanelSolid,
               kit::RoundedSprite());
  // The height is the canvas height less 465, shifted down by 27, so 205.5 stays free below the
  // panel and 259.5 above it on a canvas of any height. The settings button ends at 185, about 20
  // under the panel.
  Object& p = panel.object();
  // The backdrop is a separate object, not a child of the panel, so hiding the panel would not
  // hide it. ShownWith ties the two together.
  auto& shownWith = p.AddComponent<ShownWith>();
  shownWith.follower = backdrop.object();
  // The lookup is by name and finds only what has been built already, so the play controls must be
  // made before this panel. When nothing is found, givesWay stays unset and the panel is built all
  // the same.
  if (Object* controls = s.Find("Play Controls"))
    shownWith.givesWay = *controls;  // the panel covers them
  Anim& anim = PanelAnim(p, true);
  kit::Label(s, &p, "Options Title", At({0.5f, 1}, {0, -30}, {700, 100}, {0.5f, 1}), "Settings", 64,
             kText);
  engine::Button& close = kit::ButtonBox(s, &p, "Close Options", At({1, 1}, {-80, -80}, {110, 110}),
                                         kButton, "\u2715", 56);
  // The close button and the backdrop both act on the same animation, so the two ways out behave
  // alike.
  kit::ClosesOnClick(close, anim);
  kit::ClosesOnClick(backdropButton, anim);

  // Tabs above one scroll view; the Game tab now, more tabs join the row later.
  Object& tabRow = kit::Node(s, &p, "Tab Row", At({0.5f, 1}, {0, -150}, {900, 96}, {0.5f, 1}));
  engine::Button& gameTabButton = kit::ButtonBox(
      s, &tabRow, "Game Tab", At({0, 0.5f}, {130, 0}, {240, 90}), kAccentDark, "Game", 44);
  Object& gameTab = gameTabButton.object();
  gameTab.AddComponent<Holder>();
  auto& tab = gameTab.AddComponent<Tab>();
  tab.shownColor = kAccentDark;
  tab.hiddenColor = kButton;

  // From under the tab row to 80 above the panel's bottom, where the name and version go.
  engine::Object& view =
      kit::Node(s, &p, "Options Scroll", {{0, 0}, {1, 1}, {0, -90}, {-40, -340}});
  // The mask cuts off rows that scroll out of view. The view begins 260 below the panel's top, 14
  // under the tab row, which ends at 246.
  view.AddComponent<engine::RectMask>();
  // An invisible backdrop: the wheel and a drag over the gaps between the rows scroll too.
  view.AddComponent<engine::UiImage>().color = {0, 0, 0, 0};
  auto& scroll = view.AddComponent<engine::ScrollView>();
  // A bar along the right edge shows that the page scrolls, how much of it is in view and where.
  engine::UiImage& bar =
      kit::Box(s, &view, "Options Scroll Bar", At({1, 1}, {-4, 0}, {10, 100}, {1, 1}), kDim,
               kit::RoundedSprite());
  // The bar only shows the position; it takes no presses, and the scroll view receives its rect to
  // size and place it.
  bar.raycastTarget = false;
  scroll.verticalBar = bar.object().GetComponent<engine::RectTransform>();
  // The page hangs from the top of the view and is as wide as it. Its height must cover the last
  // row: the footer is centred at -1190 and 130 high, so it ends at 1255, and 1265 leaves 10
  // spare. A new row needs this number raised.
  Object& g = kit::Node(s, &view, "Game Page", {{0, 1}, {1, 1}, {0, 0}, {0, 1265}, {0.5f, 1}});
  tab.content = g;
  tab.contentRt = g.GetComponent<engine::RectTransform>();
  scroll.content = tab.contentRt;
  auto& tabs = p.AddComponent<ManTab>();
  // ManTab gets the row object rather than a list of tabs, along with the scroll view that the
  // tab's page sits in.
  tabs.tabPlace = tabRow.transform();
  tabs.scrollRect = scroll;

  return {&p, &anim, &g};
}

// The Game page: the sliders of a round and the switches of the game's modes and displays.
void BuildGamePage(Scene& s, Object& canvas, Object& g, ManOption& options) {
  // Offsets are set by hand. Sliders are 190 high and follow each other without a gap at -10, -200
  // and -390. Switches are 100 high and step by 105 from -595 to -1015, so the last ends at 1115,
  // 10 above the footer's top at 1125. Moving one row means moving those after it.
  options.areaSizeSlideElement = SliderRow(s, g, "Arena size", -10, 4, 30, 80, "", true);
  options.countSlideElement = SliderRow(s, g, "Elements per kind", -200, 1, 150, 1000, "", true);
  // The only slider without whole steps: its lower limit of 0.5 could not be reached in steps of
  // one.
  options.speedSlideElement = SliderRow(s, g, "Speed", -390, 0.5f, 6, 20, "", false);
  options.turningModeToggleSlider =
      SwitchRow(s, g, "Turning mode", -595, true, PrefKeys::Key::turningBool);
  options.japaneseModeToggleSlider =
      SwitchRow(s, g, "Japanese mode", -700, true, PrefKeys::Key::extraBool);
  ToggleSlider& statsSwitch =
      SwitchRow(s, g, "Statistics", -805, true, PrefKeys::Key::statisticsBool);
  // The follower component sits on the switch's own object and is handed the switch it listens to;
  // the frame rate switch below is wired the same way.
  statsSwitch.object().AddComponent<ToggleStatistics>().toggle = statsSwitch;
  ToggleSlider& fpsSwitch = SwitchRow(s, g, "Frame rate", -910, true, PrefKeys::Key::fpsBool);
  fpsSwitch.object().AddComponent<FPSChange>().toggle = fpsSwitch;
  ToggleSlider& awaySwitch =
      SwitchRow(s, g, "Pause when away", -1015, true, PrefKeys::Key::pauseAwayBool);
  // Until the player has made a choice there is no stored value, and this switch then counts as
  // on.
  awaySwitch.onWhenUnset = true;
  // AwayPause has to be on the canvas by now to be linked. Without it the switch is still built,
  // but no component is given it.
  if (auto* away = canvas.GetComponent<AwayPause>()) away->toggle = awaySwitch;
}

// The page's last row: background colour, music, effects and reset.
void BuildOptionsFooter(Scene& s, Object& g, ManOption& options) {
  // 24 px apart.
  const float y = -1190;
  // The page is 940 wide: the 980 panel less 40. The buttons cover 24 to 284, 308 to 458, 482 to
  // 632 and 656 to 916, the last measured from the right edge. Gaps and side margins are all 24,
  // so a change to one width shifts its neighbours' centres.
  engine::Button& colour =
      kit::ButtonBox(s, &g, "Background Colour", At({0, 1}, {154, y}, {260, 130}), kButton);
  auto& colourButton = colour.object().AddComponent<ButtonBackground>();
  colourButton.button = colour;
  // The frame is 92 wide and the swatch on it 84, which leaves a rim of 4, so the swatch stays
  // visible when its colour is close to the button's. Neither takes the pointer, so a tap there
  // still reaches the button.
  kit::Box(s, &colour.object(), "Background Colour Swatch Frame", At({0, 0.5f}, {62, 0}, {92, 92}),
           kDim, kit::RoundedSprite())
      .raycastTarget = false;
  engine::UiImage& swatch =
      kit::Box(s, &colour.object(), "Background Colour Swatch", At({0, 0.5f}, {62, 0}, {84, 84}),
               Color::White(), kit::RoundedSprite());
  swatch.raycastTarget = false;
  swatch.object().AddComponent<BackgroundSwatch>().swatch = swatch;
  // The code shown here is only a starting text; ButtonBackground holds the label so that it can
  // write the current colour.
  colourButton.colorText = kit::Label(s, &colour.object(), "Background Colour Code",
                                      At({1, 0.5f}, {-10, 0}, {150, 70}, {1, 0.5f}), "#000000", 30,
                                      kText, engine::TextAnchor::MiddleRight);

  engine::Button& musicButton =
      kit::ButtonBox(s, &g, "Music", At({0, 1}, {383, y}, {150, 130}), kButton);
  auto& music = musicButton.object().AddComponent<ButtonChangeMusic>();
  musicButton.object().AddComponent<engine::CanvasGroup>();
  musicButton.object().AddComponent<Holder>();
  // Both signs fill the whole button, one over the other. ButtonChangeMusic gets the two objects
  // so that it can show one and hide the other; the effects button works alike.
  music.objEnableSound =
      kit::Label(s, &musicButton.object(), "Music On", Fill(), "\u266B", 64, kText).object();
  music.objDisableSound =
      kit::Label(s, &musicButton.object(), "Music Off", Fill(), "\u2715", 64, kDim).object();

  engine::Button& sfxButton =
      kit::ButtonBox(s, &g, "Effects", At({0, 1}, {557, y}, {150, 130}), kButton);
  auto& sfx = sfxButton.object().AddComponent<ButtonChangeSFX>();
  sfxButton.object().AddComponent<engine::CanvasGroup>();
  sfxButton.object().AddComponent<Holder>();
  sfx.objEnableSound =
      kit::Label(s, &sfxButton.object(), "Effects On", Fill(), "\U0001F50A", 60, kText).object();
  sfx.objDisableSound =
      kit::Label(s, &sfxButton.object(), "Effects Off", Fill(), "\U0001F507", 60, kDim).object();

  // Reset asks for a hold: it wipes the look of the game and reloads everything.
  kit::HoldButtonParts reset = kit::HoldButton(s, &g, "Reset", At({1, 1}, {-154, y}, {260, 130}),
                                               kWarm, kInk, "Reset", 48, "hold", 1.2f);
  // ManOption is given the action of the hold button, so the reset follows a completed hold and
  // not a simple tap.
  options.defaultButton = *reset.action;
}

void BuildOptions(Scene& s, Object& canvas, GameData& d) {
  const OptionsPanel built = BuildOptionsPanel(s, canvas);
  Object& p = *built.panel;
  Anim& anim = *built.anim;
  // ManOption comes before the page and the footer because both builders store their widgets in
  // its fields.
  auto& options = p.AddComponent<ManOption>();
  BuildGamePage(s, canvas, *built.page, options);
  options.sword = d.sounds.sword;
  BuildOptionsFooter(s, *built.page, options);

  // Shown by the settings button; hidden once every widget in it has started.
  p.AddComponent<HideAfterStart>();
  // EscapeCloses uses the same animation as the close button and the backdrop.
  p.AddComponent<EscapeCloses>().anim = anim;

  // The handler outlives this function, so it captures a Ref by value and not the local reference.
  // The Ref is tested at each click, and a click after the animation is gone does nothing.
  engine::Ref<Anim> panelAnim = anim;
  engine::Button& open = kit::ButtonBox(s, &canvas, "Settings Button",
                                        At({1, 0}, {-110, 110}, {150, 150}), kButton, "\u2699", 84);
  open.onClick.Subscribe(open, [panelAnim] {
    if (panelAnim) panelAnim->AnimStart();
  });
}

}  // namespace

std::vector<Color> BackgroundColours() {
  // Eight opaque colours: six dark tints, then one near white and one near black. Each call
  // returns a fresh list.
  return {{0.10f, 0.12f, 0.16f, 1}, {0.13f, 0.20f, 0.32f, 1}, {0.12f, 0.26f, 0.20f, 1},
          {0.30f, 0.14f, 0.22f, 1}, {0.28f, 0.22f, 0.12f, 1}, {0.20f, 0.16f, 0.32f, 1},
          {0.86f, 0.88f, 0.92f, 1}, {0.02f, 0.02f, 0.03f, 1}};
}

// Expects a scene that already has an object named Managers, a ManElement and a ManCollection,
// since the builders look them up and use the first two at once.
void BuildInterface(Scene& s, GameData& d) {
  Object& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<Holder>();
  canvas.AddComponent<ManCanvas>();
  // Added ahead of BuildGameOver, which looks this component up and fills its fields.
  s.Find("Managers")->AddComponent<ManGameUI>();
  BuildTopBar(s, canvas, d);
  BuildStatistics(s, canvas, d);
  BuildGameOver(s, canvas, d);
  BuildPlayControls(s, canvas);
  BuildOptions(s, canvas, d);
  // The browser needs the top bar for its button and dots, and finds it by the name that
  // BuildTopBar gave it.
  BuildCollectionBrowser(s, canvas, *s.Find("Top Bar"), d);
  // The layout component joins the canvas only after all the panels are on it.
  canvas.AddComponent<ScreenLayout>();
  auto& fps = s.Find("Managers")->AddComponent<ManFPS>();
  // Only the recipe is stored here; the display itself is made later, when the switch with the
  // same key is on.
  fps.fpsPrefab = FpsDisplay();
  fps.prefKey = PrefKeys::Key::fpsBool;
}

}  // namespace scene
