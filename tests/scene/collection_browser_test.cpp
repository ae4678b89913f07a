// The collection browser in the game scene, used as a player does: a tapped tile fills the
// selected slot (the first one until another is tapped) and a copy of it flies there; clearing
// the user images keeps the placed pictures; closing makes the user collection current and ends
// the round as a draw. The dots under the top bar mark the current collection.
#include "scene/collection_browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/time.h"
#include "engine/render/image_decode.h"
#include "engine/ui/graphic.h"
#include "game/collections/Collection.h"
#include "game/collections/CollectionItemIcon.h"
#include "game/collections/Emoji.h"
#include "game/collections/ManCollection.h"
#include "game/collections/ManCollectionUI.h"
#include "game/collections/ManImageImport.h"
#include "game/localisation/ManTranslate.h"
#include "game/presentation/UiDotIndicator.h"
#include "game/simulation/ManGame.h"
#include "scene/EscapeCloses.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

namespace {

namespace fs = std::filesystem;

class BrowserTest : public GameSceneFixture {
 protected:
  void SetUp() override { LoadGame(); }
  void Open() {
    Press("Collections Button");
    Step(30);
    ASSERT_TRUE(Find("Collection Browser")->activeInHierarchy());
  }
  engine::SpriteRef Slot(int k) { return ManCollection::i->userCollection->spriteList[k]; }
  engine::SpriteRef Tile(const std::string& name) {
    return Find(name)->GetComponent<Emoji>()->sprite;
  }
  bool Marked(const char* slot) { return Find(std::string(slot) + " Mark")->activeSelf(); }
  std::string PngFile(int w, int h) {
    engine::Image image(w, h);
    for (auto& b : image.rgba) b = 200;
    fs::path path =
        fs::temp_directory_path() / ("rps-browser-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(engine::SavePng(image, path.string()));
    return path.string();
  }
};

TEST_F(BrowserTest, TilesFillTheSelectedSlotAndFlyThere) {
  Open();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // the grid's first build stops the simulation
  EXPECT_GE(scene().FindComponents<Emoji>().size(), 60u);
  EXPECT_TRUE(Marked("Rock Slot"));
  EXPECT_FALSE(Marked("Paper Slot"));

  // Before any slot is tapped the first one is filled.
  Press("Emoji Tile 4");
  EXPECT_EQ(Slot(0), Tile("Emoji Tile 4"));
  EXPECT_EQ(Find("Rock Slot Picture")->GetComponent<engine::UiImage>()->sprite, Slot(0));
  engine::Object* layer = Find("Flying Layer");
  ASSERT_EQ(layer->children().size(), 1u);
  engine::Object* copy = layer->children()[0];
  EXPECT_FALSE(copy->GetComponent<Emoji>());  // a picture only: it takes no taps

  // The same tile for a second slot puts the same picture there.
  Press("Paper Slot");
  EXPECT_TRUE(Marked("Paper Slot"));
  EXPECT_FALSE(Marked("Rock Slot"));
  Press("Emoji Tile 4");
  EXPECT_EQ(Slot(1), Slot(0));
  EXPECT_EQ(layer->children().size(), 2u);

  // The copies land on the slot and go; the game is paused, the flights run in real time.
  engine::Vec2 target =
      Find("Paper Slot")->GetComponent<engine::RectTransform>()->PivotScreenPosition();
  Step(36);
  engine::Vec2 at =
      layer->children()[1]->GetComponent<engine::RectTransform>()->PivotScreenPosition();
  EXPECT_NEAR(at.x, target.x, 1.0f);
  EXPECT_NEAR(at.y, target.y, 1.0f);
  Step(30);
  EXPECT_TRUE(layer->children().empty());
}

TEST_F(BrowserTest, ClearingTheUserImagesKeepsThePlacedPictures) {
  Press("Top Bar");  // a tap on the bar's pictures opens the browser too
  Step(30);
  ASSERT_TRUE(Find("Collection Browser")->activeInHierarchy());
  scene::ImportDroppedFile(engine, PngFile(100, 100));
  Step();  // the new tile starts and takes taps
  Press("User Tile 0");
  engine::SpriteRef mine = Slot(0);
  ASSERT_EQ(mine, Tile("User Tile 0"));
  EXPECT_EQ(Find("User Images Memory")->GetComponent<engine::Text>()->text, "39.1 KB");
  Press("Clear Images");
  Step(2);
  EXPECT_FALSE(Find("User Tile 0"));
  EXPECT_EQ(Find("User Images Memory")->GetComponent<engine::Text>()->text, "0 B");
  EXPECT_EQ(Slot(0), mine);
  EXPECT_TRUE(Collection::HasPicture(mine));
}

TEST_F(BrowserTest, ClosingWithoutAChangeMakesTheUserCollectionCurrentAndEndsTheRound) {
  Open();
  log.Clear();
  Press("Done");
  EXPECT_EQ(ManCollection::i->currentCollection, ManCollection::i->userCollection);
  EXPECT_TRUE(log.Contains("ManWin | Win | WIN name = NULL"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Step(30);
  EXPECT_FALSE(Find("Collection Browser")->activeInHierarchy());

  // Escape cancels: the browser closes, the collection on show and the round stay, and a slot
  // edit made in the browser stays stored.
  ManCollection::i->LoadNextCollection();
  ASSERT_TRUE(StepUntil([] { return ManGame::i->roundInPlay; }));  // the next round
  engine::Ref<Collection> shown = ManCollection::i->currentCollection;
  int round = ManGame::i->round;
  Open();
  Press("Scissors Slot");
  Press("Emoji Tile 4");
  engine::SpriteRef placed = Slot(2);
  log.Clear();
  EXPECT_TRUE(scene::CloseTopmostPanel(engine));
  Step(30);
  EXPECT_FALSE(Find("Collection Browser")->activeInHierarchy());
  EXPECT_EQ(ManCollection::i->currentCollection, shown);
  EXPECT_EQ(ManGame::i->round, round);
  EXPECT_TRUE(ManGame::i->roundInPlay);
  EXPECT_FALSE(log.Contains("ManWin | Win"));
  EXPECT_EQ(Slot(2), placed);
  EXPECT_EQ(placed, Tile("Emoji Tile 4"));
}

TEST_F(BrowserTest, ADroppedFileOpensTheBrowserWithItsTileAndABadOneSaysWhy) {
  std::string line = scene::ImportDroppedFile(engine, PngFile(100, 100));
  EXPECT_EQ(line.rfind("imported rps-browser-", 0), 0u) << line;
  EXPECT_NE(line.find(": 100 × 100 tile, images take 39.1 KB"), std::string::npos) << line;
  Step(30);
  EXPECT_TRUE(Find("Collection Browser")->activeInHierarchy());
  EXPECT_TRUE(Find("User Tile 0"));

  fs::path text =
      fs::temp_directory_path() / ("rps-browser-" + std::to_string(::getpid()) + ".txt");
  { std::ofstream(text) << "hello"; }
  line = scene::ImportDroppedFile(engine, text.string());
  EXPECT_NE(line.find("This file is not an image we can read"), std::string::npos) << line;
  engine::Object* message = Find("Import Message");
  EXPECT_TRUE(message->activeSelf());
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, "This file is not an image we can read");
  // The message follows a change of the language while it shows.
  ManTranslate::i->SetLanguage(SupportedLanguages::Spanish);
  Step(1);
  EXPECT_EQ(message->GetComponent<engine::Text>()->text,
            "Este archivo no es una imagen que sepamos leer");
  EXPECT_FALSE(Find("User Tile 1"));
  EXPECT_EQ(ManImageImport::i->texturesList.size(), 1u);
  fs::remove(text);
}

TEST_F(BrowserTest, DotsMarkTheCurrentCollectionAndWrapWithIt) {
  auto* dots = scene().FindComponent<UiDotIndicator<Collection>>();
  ASSERT_NE(dots, nullptr);
  auto& list = ManCollection::i->collectionList;
  EXPECT_EQ(dots->generatedUiDots.size(), list.size());
  auto scaleOf = [&](const Collection* c) {
    return dots->generatedUiDots.at(c)->transform().localScale().x;
  };
  Step(30);
  EXPECT_GT(scaleOf(list.front().get()), 1.0f);
  EXPECT_LT(scaleOf(list[1].get()), 1.0f);
  ManCollection::i->LoadLastCollection();  // from the first: the last, the user's own
  Step(30);
  EXPECT_GT(scaleOf(list.back().get()), 1.0f);
  EXPECT_LT(scaleOf(list.front().get()), 1.0f);
  ManCollection::i->LoadNextCollection();  // and round again to the first
  Step(30);
  EXPECT_EQ(dots->selectedUiDot, dots->generatedUiDots.at(list.front().get()));
  EXPECT_GT(scaleOf(list.front().get()), 1.0f);
}

}  // namespace
