// Flying copies and the permission cover: a copy flies from one rectangle to another in real
// time, shrinks after its scale set's delay and is gone when that set ends; a turn of 720 degrees
// is two whole turns; the cover over the load controls goes once the picker grants access.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/platform/file_picker.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/collections/ButtonRequestPermission.h"
#include "game/presentation/AnimSetController.h"
#include "game/presentation/AnimSetMove.h"
#include "game/presentation/AnimSetRotate.h"
#include "game/presentation/AnimSetScale.h"
#include "game/presentation/ManCanvas.h"
#include "game/presentation/ManMoveObject.h"
#include "tests/support/engine_fixture.h"

namespace {

// Flies a copy of an interface object between two rectangles and checks it at chosen frames, then
// checks a cover that follows the storage permission. FlightTest builds one scene with a source, a
// target, an empty source and one move, scale and rotate set; ManMoveObject makes the copy and the
// controller's sets animate it. The game is paused after loading, so the flights must run in real
// time. PermissionTest shares a scripted picker with the engine, so a test can change the answer
// between presses.
engine::RectTransform& Rect(engine::Scene& s, const char* name, engine::Object* parent,
                            engine::Vec2 position, engine::Vec2 size) {
  auto& rt = s.CreateObject(name, parent).AddComponent<engine::RectTransform>();
  rt.Place({0.5f, 0.5f}, position, size);
  return rt;
}

class FlightTest : public EngineFixture {
 protected:
  void SetUp() override {
    Load([](engine::Scene& s) {
      engine::Object& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>();
      canvas.AddComponent<engine::RectTransform>();
      canvas.AddComponent<Holder>();
      canvas.AddComponent<ManCanvas>();
      engine::RectTransform& tile = Rect(s, "Tile", &canvas, {-300, -500}, {120, 120});
      tile.object().AddComponent<engine::UiImage>();
      Rect(s, "Slot", &canvas, {300, 600}, {200, 200});
      // A source without an area, used to make the manager fall back to its own size.
      Rect(s, "Nothing", &canvas, {0, 0}, {0, 0});
      engine::Object& flights = s.CreateObject("Flights");
      // The controller and the three sets share one object, and the controller's lists are
      // expected to hold one of each. A second set of the same kind here would change the counts
      // and the motion.
      auto& controller = flights.AddComponent<AnimSetController>();
      flights.AddComponent<AnimSetMove>();  // 1 s, no delay
      auto& scale = flights.AddComponent<AnimSetScale>();
      scale.targetScale = {0, 0, 0};
      scale.compliteDestroy = true;
      // The shrink starts at 0.5 s and ends at 1.5 s, after the move has landed at 1 s. Because
      // compliteDestroy is on this set, the copy lives until the longest animation is over.
      scale.delay = 0.5f;
      flights.AddComponent<AnimSetRotate>().targetRotation = {0, 0, 720};
      auto& manager = flights.AddComponent<ManMoveObject>();
      manager.animSetController = controller;
      // Differs from the tile's 120 x 120, so the test can tell a copied size from the fallback.
      manager.size = {90, 60};
    });
    engine::Time::SetTimeScale(0);  // flights run while the game is paused
  }
  engine::RectTransform* R(const char* name) {
    return Find(name)->GetComponent<engine::RectTransform>();
  }
};

TEST_F(FlightTest, ACopyFliesShrinksAfterItsDelayAndGoes) {
  auto* controller = scene().FindComponent<AnimSetController>();
  EXPECT_EQ(controller->moveAnimList.size(), 1u);
  EXPECT_EQ(controller->scaleAnimList.size(), 1u);
  EXPECT_EQ(controller->rotateAnimList.size(), 1u);

  engine::Ref<engine::Object> copy = ManMoveObject::i->Create(Find("Tile"), R("Tile"), R("Slot"));
  ASSERT_TRUE(copy);
  auto* cg = copy->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(cg, nullptr);
  // The copy must neither react to taps nor block them for what lies underneath while it crosses
  // the screen.
  EXPECT_FALSE(cg->interactable);
  EXPECT_FALSE(cg->blocksRaycasts);
  auto* rt = copy->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->size(), (engine::Vec2{120, 120}));
  engine::Vec2 start = R("Tile")->PivotScreenPosition(), target = R("Slot")->PivotScreenPosition();
  EXPECT_NEAR(rt->PivotScreenPosition().x, start.x, 0.5f);

  // 27 frames are 0.45 s, just before the shrink's delay ends, so the scale must still be exactly
  // 1.
  Step(27);  // 0.45 s: on its way, not yet shrinking
  EXPECT_EQ(copy->transform().localScale().x, 1.0f);
  // 27 + 35 = 62 frames are 1.03 s: the move and the turn are done and the shrink has run for 0.53
  // of its 1 s.
  Step(35);  // just past 1 s: landed, two whole turns, about half shrunk
  EXPECT_NEAR(rt->PivotScreenPosition().x, target.x, 0.5f);
  EXPECT_NEAR(rt->PivotScreenPosition().y, target.y, 0.5f);
  // The angle is read as 720 and not wrapped to 0, so two whole turns can be told from no turn at
  // all.
  EXPECT_NEAR(copy->transform().rotation(), 720.0f, 0.01f);
  EXPECT_GT(copy->transform().localScale().x, 0.0f);
  EXPECT_LT(copy->transform().localScale().x, 1.0f);
  // 62 + 31 = 93 frames are 1.55 s, past the end of the shrink. The reference then reads as empty,
  // so rt and cg must not be used from here on.
  Step(31);  // past 1.5 s
  EXPECT_FALSE(copy);

  // A copy of something without a size takes the fallback size.
  engine::Ref<engine::Object> small =
      ManMoveObject::i->Create(Find("Nothing"), R("Tile"), R("Slot"));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->GetComponent<engine::RectTransform>()->size(), (engine::Vec2{90, 60}));
}

class PermissionTest : public EngineFixture {
 protected:
  // Held by the test as well as by the engine, so that the answer can be changed after the scene
  // is running.
  std::shared_ptr<engine::ScriptedFilePicker> picker =
      std::make_shared<engine::ScriptedFilePicker>();
  // The picker is installed before the scene loads, because the button already asks for the
  // permission state at its start.
  void Build(engine::StoragePermission answer) {
    picker->permission = answer;
    engine::SetFilePicker(engine, picker);
    Load([](engine::Scene& s) {
      engine::Object& cover = s.CreateObject("Cover");
      // The cover starts hidden, so finding it active after a denied answer proves that the
      // component switched it on.
      cover.SetActive(false);
      engine::Object& ask = s.CreateObject("Ask");
      ask.AddComponent<engine::RectTransform>();
      auto& b = ask.AddComponent<ButtonRequestPermission>();
      b.blockObj = cover;
      b.button = ask.AddComponent<engine::Button>();
    });
    Step();
  }
};

TEST_F(PermissionTest, TheCoverGoesOnlyWhenAccessIsGranted) {
  Build(engine::StoragePermission::Denied);
  EXPECT_TRUE(Find("Cover")->activeSelf());
  // An answer that is neither denied nor granted must keep the cover, so the component has to test
  // for Granted and not for "no longer Denied".
  picker->permission = engine::StoragePermission::ShouldAsk;
  Press("Ask");
  Step();
  EXPECT_TRUE(Find("Cover")->activeSelf());
  picker->permission = engine::StoragePermission::Granted;
  Press("Ask");
  Step();
  EXPECT_FALSE(Find("Cover")->activeSelf());
}

}  // namespace
