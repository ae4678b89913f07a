/*
 * Builds the collection browser as a closed panel and wires what opens it. BuildCollectionBrowser
 * adds ManCollectionUI to the managers object first, and the helpers then fill in its fields as
 * they make the slots, the user image area and the message. Both picture areas come from TileArea,
 * which returns the EmojiGenerator so that the caller can give it pictures or pass it on. The
 * panel's Anim is the common handle: the top bar, Done, Escape and ImportDroppedFile all open or
 * close the panel through it. Build order matters, as later children are drawn over earlier ones.
 */
#include "scene/collection_browser.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/easing.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/collections/ButtonRequestPermission.h"
#include "game/collections/Collection.h"
#include "game/collections/CollectionItemIcon.h"
#include "game/collections/Emoji.h"
#include "game/collections/EmojiGenerator.h"
#include "game/collections/ManCollection.h"
#include "game/collections/ManCollectionUI.h"
#include "game/collections/ManImageImport.h"
#include "game/collections/TopUI.h"
#include "game/presentation/Anim.h"
#include "game/presentation/AnimSetController.h"
#include "game/presentation/AnimSetMove.h"
#include "game/presentation/AnimSetScale.h"
#include "game/presentation/ManMoveObject.h"
#include "game/presentation/UiDotIndicator.h"
#include "scene/EscapeCloses.h"
#include "scene/game_data.h"
#include "scene/palette.h"
#include "scene/ui_kit.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using kit::At;
using kit::Fill;

// ImportDroppedFile finds the panel by this name, and ScreenLayout looks up the same text to place
// it. A name changed here alone would make ScreenLayout skip the panel without a word.
constexpr const char* kBrowser = "Collection Browser";
using namespace palette;

constexpr Color kWell{0.14f, 0.15f, 0.21f, 1};  // the sunken areas the tiles sit in
// Used for the tile, the grid cell and the flying copies, so that a copy has the size of the tile
// it stands for.
constexpr float kTile = 132;

// A tile of the emoji grid and of the user images area: the picture is the button.
engine::Template TileTemplate(const char* name) {
  return {name, [](Object& root) {
            auto& rt = root.AddComponent<engine::RectTransform>();
            rt.sizeDelta = {kTile, kTile};
            auto& img = root.AddComponent<engine::UiImage>();
            img.preserveAspect = true;
            root.AddComponent<engine::Button>().targetGraphic = &img;
            root.AddComponent<Holder>();
            root.AddComponent<Emoji>();
          }};
}

// A scrolling well whose content lays tiles out in rows.
EmojiGenerator& TileArea(Scene& s, Object& parent, const std::string& name, const kit::Place& p,
                         const char* tileName) {
  // The layers are nested for scrolling: the well paints the background, the view inside it clips,
  // and the content slides within the view. The scroll bar is a child of the view, not of the
  // content, so it does not slide away with the tiles.
  engine::UiImage& well = kit::Box(s, &parent, name, p, kWell, kit::RoundedSprite());
  Object& view = kit::Node(s, &well.object(), name + " View", Fill(12));
  view.AddComponent<engine::RectMask>();
  auto& scroll = view.AddComponent<engine::ScrollView>();
  engine::UiImage& bar =
      kit::Box(s, &view, name + " Scroll Bar", At({1, 1}, {-2, 0}, {8, 100}, {1, 1}), kDim,
               kit::RoundedSprite());
  // The bar only shows the position; taps and drags pass through it to what lies beneath.
  bar.raycastTarget = false;
  scroll.verticalBar = bar.object().GetComponent<engine::RectTransform>();
  Object& content =
      kit::Node(s, &view, name + " Content", {{0, 1}, {1, 1}, {}, {0, kTile}, {0.5f, 1}});
  // The column count follows from the width. A well 900 wide leaves 876 in the view and 860 inside
  // the padding; six tiles take 6 x 132 + 5 x 12 = 852, so a seventh starts a new row. The content
  // is pinned to the view's top and fitHeight sizes it to its rows, which gives the scroll view
  // its range.
  auto& grid = content.AddComponent<engine::GridLayout>();
  grid.cellSize = {kTile, kTile};
  grid.spacing = {12, 12};
  grid.padding = {8, 8, 8, 8};
  grid.fitHeight = true;
  scroll.content = content.GetComponent<engine::RectTransform>();
  auto& generator = well.object().AddComponent<EmojiGenerator>();
  generator.content = content.transform();
  generator.emojiPrefab = TileTemplate(tileName);
  return generator;
}

void BuildSlots(Scene& s, Object& panel, ManCollectionUI& ui) {
  const char* names[] = {"Rock Slot", "Paper Slot", "Scissors Slot"};
  // Offsets run -300, 0, 300; slots 230 wide keep 70 between them.
  float x = -300;
  for (int k = 0; k < 3; ++k, x += 300) {
    Object& slot = kit::Node(s, &panel, names[k], At({0.5f, 1}, {x, -290}, {230, 230}));
    // The mark sits behind the picture: a frame in the accent colour.
    engine::UiImage& mark = kit::Box(s, &slot, std::string(names[k]) + " Mark", Fill(-10), kAccent,
                                     kit::RoundedSprite());
    // The mark and the picture let taps through, so the back, which is the button's target
    // graphic, receives them.
    mark.raycastTarget = false;
    engine::UiImage& back =
        kit::Box(s, &slot, std::string(names[k]) + " Back", Fill(), kWell, kit::RoundedSprite());
    auto& button = slot.AddComponent<engine::Button>();
    button.targetGraphic = &back;
    engine::UiImage& icon =
        kit::Box(s, &slot, std::string(names[k]) + " Picture", Fill(24), Color::White());
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    slot.AddComponent<Holder>();
    auto& item = slot.AddComponent<CollectionItemIcon>();
    item.iconImg = icon;
    // The names array and these indexes go together: 0 is rock, 1 paper, 2 scissors. Reordering
    // the names alone would put a slot's picture under the wrong kind.
    item.spriteIndex = k;
    item.selectMark = mark.object();
    if (k == 0) ui.collectionItemIconDefault = item;
  }
}

void BuildUserArea(Scene& s, Object& panel, ManCollectionUI& ui) {
  // The title ends where the memory figure begins, so a long translation shrinks instead of
  // running into it.
  kit::Label(s, &panel, "User Images Title", At({0, 0}, {40, 330}, {270, 70}, {0, 0.5f}), "User",
             46, kText, engine::TextAnchor::MiddleLeft);
  ui.ramValueText =
      kit::Label(s, &panel, "User Images Memory", At({0, 0}, {320, 330}, {200, 70}, {0, 0.5f}),
                 "0 B", 40, kDim, engine::TextAnchor::MiddleLeft);
  ui.loadButton = kit::ButtonBox(s, &panel, "Load Images", At({1, 0}, {-355, 330}, {230, 96}),
                                 kAccent, "Load", 44);
  ui.clearRAMButton = kit::ButtonBox(s, &panel, "Clear Images", At({1, 0}, {-135, 330}, {190, 96}),
                                     kButton, "Clear", 44);
  EmojiGenerator& user =
      TileArea(s, panel, "User Images", At({0.5f, 0}, {0, 185}, {900, 170}), "User Tile");
  ui.userEmojiGenerator = user;
  engine::Text& message =
      kit::Label(s, &panel, "Import Message", At({0.5f, 0}, {0, 45}, {900, 70}), "", 38, kWarm);
  ui.messageText = message;
  // Starts hidden, with ManCollectionUI holding the reference to it.
  message.object().SetActive(false);

  // Covers the load controls until the picker grants access (at once on the desktop).
  engine::UiImage& cover = kit::Box(s, &panel, "Load Cover", At({0.5f, 0}, {0, 240}, {920, 330}),
                                    {0.05f, 0.05f, 0.08f, 0.85f}, kit::RoundedSprite());
  engine::Button& ask = kit::ButtonBox(s, &cover.object(), "Ask Permission",
                                       At({0.5f, 0.5f}, {}, {420, 110}), kAccent, "\U0001F512", 56);
  // The cover was made after the load controls, so it is drawn over them and takes their taps. The
  // component sits on the panel, outside the cover it is given to block with.
  auto& permission = panel.AddComponent<ButtonRequestPermission>();
  permission.blockObj = cover.object();
  permission.button = ask;
  permission.img = cover;
}

// One dot per collection along the bottom of the top bar; the current one is larger.
void BuildDots(Scene& s, Object& topBar, std::size_t count) {
  const float dot = 18, gap = 12;
  // Exactly one row's width: 4 dots take 4 x 18 + 3 x 12 = 108. The test for zero is needed
  // because count is unsigned, and 0 - 1 would wrap to a huge number.
  float width = count * dot + (count > 0 ? (count - 1) * gap : 0);
  Object& row = kit::Node(s, &topBar, "Collection Dots", At({0.5f, 0}, {0, 16}, {width, dot}));
  auto& grid = row.AddComponent<engine::GridLayout>();
  grid.cellSize = {dot, dot};
  grid.spacing = {gap, 0};
  auto& dots = row.AddComponent<UiDotIndicator<Collection>>();
  dots.place = row.transform();
  dots.prefab = {"Collection Dot", [](Object& root) {
                   auto& rt = root.AddComponent<engine::RectTransform>();
                   // Must equal `dot` above; the lambda captures nothing, so the size is written
                   // out again.
                   rt.sizeDelta = {18, 18};
                   auto& img = root.AddComponent<engine::UiImage>();
                   img.sprite = kit::DiscSprite();
                   img.color = {0.95f, 0.96f, 1.0f, 0.8f};
                   img.raycastTarget = false;
                   root.AddComponent<Holder>();
                   // Unmarked dots rest small; the top bar switching off and on between rounds
                   // must not replay their start, or the marked dot would lose its look.
                   root.transform().SetLocalScale({0.55f, 0.55f, 1});
                   // The resting scale of 0.55 appears as the local scale, instantScale and
                   // startScale, and the three must agree or a dot would jump when its animation
                   // takes over. A resting dot is about 10 wide and a marked one 18 x 1.15 = 20.7,
                   // still clear of its neighbours 30 away, centre to centre.
                   auto& anim = root.AddComponent<Anim>();
                   anim.edit().activeStart = false;
                   anim.edit().instantScale = {0.55f, 0.55f, 1};
                   anim.edit().startScale = {0.55f, 0.55f, 1};
                   anim.edit().startDur = 0.2f;
                   anim.edit().endScale = {1.15f, 1.15f, 1};
                   anim.edit().endDur = 0.25f;
                   anim.edit().endEase = engine::Ease::OutBack;
                   anim.edit().endFade = 1;  // the marked dot stays on
                   root.AddComponent<UiDot>().anim = anim;
                 }};
}

void BuildFlights(Scene& s) {
  Object& flights = s.CreateObject("Flying Copies");
  auto& controller = flights.AddComponent<AnimSetController>();
  auto& move = flights.AddComponent<AnimSetMove>();
  move.duration = 0.55f;
  move.ease = engine::Ease::InOutCubic;
  // The shrink starts at 0.4 s, while the copy is still moving, and ends at 0.7 s, after the move
  // is over at 0.55 s. As the destroy flag belongs to the shrink, it has to be the one that ends
  // last, or a copy would vanish in mid-flight.
  auto& scale = flights.AddComponent<AnimSetScale>();
  scale.targetScale = {0.2f, 0.2f, 1};
  scale.compliteDestroy = true;
  scale.duration = 0.3f;
  scale.delay = 0.4f;
  scale.ease = engine::Ease::InQuad;
  auto& manager = flights.AddComponent<ManMoveObject>();
  manager.animSetController = controller;
  manager.size = {kTile, kTile};
}

}  // namespace

void BuildCollectionBrowser(Scene& s, Object& canvas, Object& topBar, GameData& d) {
  // The managers object must exist before this call, as the result of Find is used unchecked.
  Object& managers = *s.Find("Managers");
  managers.AddComponent<ManImageImport>();
  auto& ui = managers.AddComponent<ManCollectionUI>();
  ui.userCollectionFolder = d.userCollectionFolder;
  BuildFlights(s);

  engine::UiImage& panelBox =
      kit::Box(s, &canvas, kBrowser, At({0.5f, 0.5f}, {0, -10}, {980, 1500}), kPanelSolid,
               kit::RoundedSprite());
  Object& panel = panelBox.object();
  Anim& anim = kit::PanelAnim(panel, true);
  kit::Label(s, &panel, "Collection Browser Title", At({0, 1}, {40, -80}, {500, 100}, {0, 0.5f}),
             "User", 64, kText, engine::TextAnchor::MiddleLeft);
  engine::Button& done =
      kit::ButtonBox(s, &panel, "Done", At({1, 1}, {-150, -80}, {220, 100}), kAccent, "Done", 46);
  ui.closeButton = done;
  engine::Ref<Anim> panelAnim = anim;
  kit::ClosesOnClick(done, anim);
  // Escape cancels: it only closes the browser (slot edits are stored as they are made); Done
  // also makes the user collection current.
  panel.AddComponent<EscapeCloses>().anim = anim;
  BuildSlots(s, panel, ui);

  kit::Label(s, &panel, "Emoji Title", At({0, 1}, {40, -460}, {400, 70}, {0, 0.5f}), "Default", 46,
             kText, engine::TextAnchor::MiddleLeft);
  // ScreenLayout finds this grid by name too and sets its position and height; the values here
  // match its upright layout.
  EmojiGenerator& grid = TileArea(s, panel, "Emoji Grid",
                                  At({0.5f, 1}, {0, -505}, {900, 610}, {0.5f, 1}), "Emoji Tile");
  grid.emojiSpriteList = d.emojiGrid;
  BuildUserArea(s, panel, ui);

  // Flying copies travel over everything else in the panel.
  Object& layer = kit::Node(s, &panel, "Flying Layer", Fill());
  // Made after the other children so that it is drawn on top; a widget added to the panel later
  // would cover the copies.
  ui.movePlaceTr = layer.transform();
  panel.SetActive(false);

  // Opening: the button under the top bar, and a tap on the bar itself (its pictures, the user
  // collection's placeholders among them).
  engine::Button& open =
      kit::ButtonBox(s, &topBar, "Collections Button", At({1, 0}, {-90, -62}, {130, 96}), kButton,
                     "\U0001F5BC", 56);
  // The test on activeSelf keeps a tap on the bar from starting the opening animation again while
  // the panel is up. The Ref is checked first, in case the panel is gone.
  auto openBrowser = [panelAnim] {
    if (panelAnim && !panelAnim->object().activeSelf()) panelAnim->AnimStart();
  };
  open.onClick.Subscribe(open, openBrowser);
  // TopUI and its button must be on the bar before this runs; otherwise only the collections
  // button opens the browser.
  if (TopUI* top = topBar.GetComponent<TopUI>(); top && top->topButton)
    top->topButton->onClick.Subscribe(*top->topButton, openBrowser);

  // With 4 built-in collections this makes 5 dots.
  std::size_t collections = d.collections.size() + 1;  // the built-in ones and the user's
  BuildDots(s, topBar, collections);
}

// Opens the browser before importing, so the panel is already up when ManCollectionUI handles the
// file. A missing panel or Anim only skips the opening. The outcome comes back as text, also
// written to the log: for a.png without a ManCollectionUI it is "a.png: the collection browser is
// not there".
std::string ImportDroppedFile(engine::Engine& engine, const std::string& path) {
  Object* panel = engine.scene().Find(kBrowser);
  if (panel && !panel->activeSelf())
    if (auto* anim = panel->GetComponent<Anim>()) anim->AnimStart();
  std::string line = ManCollectionUI::i ? ManCollectionUI::i->ImportFile(path)
                                        : path + ": the collection browser is not there";
  engine::Log::Info("scene | ImportDroppedFile | " + line);
  return line;
}

}  // namespace scene
