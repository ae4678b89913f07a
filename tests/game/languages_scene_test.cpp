// The game scene in its ten languages: the labels carry the word table's keys and show their
// translations, the language button steps on, every label fits its box with real glyphs, and
// the clear-statistics control wipes the store only after a hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/interstitial.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/localisation/ManTranslate.h"
#include "game/simulation/ManGame.h"
#include "game/store/AD.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/engine_fixture.h"

namespace {

// Where a label's picture lands in its box (screen pixels), by its alignment.
engine::Rect PictureRect(const engine::Text& label, const engine::Rect& box,
                         const engine::Text::Drawn& drawn) {
  const int col = static_cast<int>(label.alignment) % 3,
            row = static_cast<int>(label.alignment) / 3;
  const float w = static_cast<float>(drawn.width), h = static_cast<float>(drawn.height);
  const float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
  const float y = row == 0   ? box.y + box.height - h
                  : row == 1 ? box.y + (box.height - h) / 2
                             : box.y;
  return {x, y, w, h};
}

class LanguagesSceneTest : public EngineFixture {
 protected:
  void Begin(const char* language) {
    engine.prefs().SetString("Language", language);
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    Step(2);
  }
  void OpenOptions() {
    Press("Settings Button");
    Step(30);
    ASSERT_TRUE(Find("Options")->activeInHierarchy());
  }
  std::string Shown(const char* name) {
    engine::Object* o = Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<no object " + std::string(name) + ">";
  }
  engine::Vec2 CentreOf(const char* name) {
    return Find(name)->GetComponent<engine::RectTransform>()->ScreenRect().center();
  }
  // Every shown label of the scene fits its box with real glyphs and no cut word, and labels of
  // one parent do not draw over each other.
  void ExpectEveryLabelFits() {
    auto& fonts = dynamic_cast<engine::RasterTextDrawer&>(engine::TextDrawerOf(engine));
    engine::DrawList list;
    scene().GetSystem<engine::UiSystem>().Draw(list);
    std::vector<std::pair<engine::Text*, engine::Rect>> pictures;
    for (engine::Text* label : scene().FindComponents<engine::Text>()) {
      if (!label->object().activeInHierarchy() || label->text.empty()) continue;
      SCOPED_TRACE(label->object().name() + ": " + label->text);
      const engine::Rect box = label->object().GetComponent<engine::RectTransform>()->ScreenRect();
      const engine::Text::Drawn drawn = label->lastDrawn();
      pictures.emplace_back(label, PictureRect(*label, box, drawn));
      EXPECT_TRUE(fonts.rasterizer().Missing(label->text).empty());
      EXPECT_LE(drawn.width, box.width + 1);
      if (!label->wrap) continue;
      // No word cut in two, and wrapped lines inside the box.
      const std::string& t = label->text;
      for (size_t start = 0; start < t.size();) {
        size_t end = std::min(t.find(' ', start), t.size());
        const std::string word = t.substr(start, end - start);
        EXPECT_LE(fonts.Measure(word, drawn.pixelSize, 0).width, box.width + 1) << word;
        start = end + 1;
      }
      const int width = static_cast<int>(box.width);
      if (fonts.Measure(t, drawn.pixelSize, width).lines > 1) {
        EXPECT_LE(drawn.height, box.height + 1);
      }
    }
    // Neighbours do not write over each other (the two game-over titles share one place and
    // are never shown together).
    for (size_t a = 0; a < pictures.size(); ++a)
      for (size_t b = a + 1; b < pictures.size(); ++b) {
        const engine::Object& oa = pictures[a].first->object();
        const engine::Object& ob = pictures[b].first->object();
        if (oa.parent() != ob.parent() || oa.name() == "Winner Title") continue;
        const engine::Rect& ra = pictures[a].second;
        const engine::Rect& rb = pictures[b].second;
        const float w = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
        const float h = std::min(ra.y + ra.height, rb.y + rb.height) - std::max(ra.y, rb.y);
        EXPECT_FALSE(w > 2 && h > 4) << oa.name() << " \"" << pictures[a].first->text << "\" and "
                                     << ob.name() << " \"" << pictures[b].first->text << "\"";
      }
  }
  // Holds the pointer down on an object for a number of frames.
  void Hold(const char* name, int frames) {
    engine::PointerInput& pointer = engine::PointerOf(engine);
    pointer.Press(CentreOf(name));
    Step(frames);
    pointer.Release(CentreOf(name));
    Step(2);
  }
};

TEST_F(LanguagesSceneTest, LabelsShowTheLanguageAndTheButtonStepsOn) {
  Begin("German");
  Step(150);  // the options' titles have typed their text
  OpenOptions();
  const std::pair<const char*, const char*> german[] = {
      {"Options Title", "Einstellungen"},
      {"Game Tab Label", "Spiel"},
      {"Arena size Name", "FLÄCHENGRÖSSE"},
      {"Elements per kind Name", "ANZAHL"},
      {"Speed Name", "GESCHWINDIGKEIT"},
      {"Turning mode Name", "Drehung"},
      {"Japanese mode Name", "Japanischer Modus"},
      {"Statistics Name", "Statistiken"},
      {"Frame rate Name", "Bildrate"},
      {"Reset Label", "Zurücksetzen"},
      {"Reset Hint", "gedrückt halten"},
      {"Language Name", "Deutsch"},
      {"Clear Statistics Label", "Statistiken Löschen"},
  };
  for (const auto& [name, text] : german) EXPECT_EQ(Shown(name), text) << name;

  Press("Language Button");
  Step(150);
  EXPECT_EQ(engine.prefs().GetString("Language"), "Italian");
  EXPECT_EQ(Shown("Language Name"), "Italiano");
  EXPECT_EQ(Shown("Speed Name"), "VELOCITÀ");
  EXPECT_EQ(Shown("Options Title"), "Impostazioni");
  // The collection browser's labels carry their keys too.
  Find("Collection Browser")->SetActive(true);
  Step(2);
  const std::pair<const char*, const char*> browser[] = {
      {"Collection Browser Title", "Utente"},
      {"Emoji Title", "Predefinito"},
      {"Load Images Label", "Carica"},
      {"Clear Images Label", "Cancella"},
      {"Done Label", "Fatto"},
  };
  for (const auto& [name, text] : browser) EXPECT_EQ(Shown(name), text) << name;
}

TEST_F(LanguagesSceneTest, InEveryLanguageLabelsFitTheirBoxesMissNoGlyphAndClearTheirNeighbours) {
  Begin("English");
  OpenOptions();
  // The collection browser and the game-over titles join in, all at once.
  for (const char* name : {"Collection Browser", "Game Over", "Winner Title", "Draw Title"})
    Find(name)->SetActive(true);
  for (int k = 0; k < kSupportedLanguagesCount; ++k) {
    const auto language = static_cast<SupportedLanguages>(k);
    SCOPED_TRACE(LanguageName(language));
    log.Clear();
    ManTranslate::i->SetLanguage(language);
    Step(130);
    ExpectEveryLabelFits();
    // The one key the Russian map lacks is the only gap.
    for (const auto& line : log.lines())
      if (line.text.find("НЕТ ПЕРЕВОДА") != std::string::npos) {
        EXPECT_EQ(line.text,
                  "ManTranslate | Translate | НЕТ ПЕРЕВОДА: <<Japanese mode>>  Для языка:Russian");
      }
  }
}

TEST_F(LanguagesSceneTest, TheRatingDialogAndTheIntermissionCardFollowTheLanguage) {
  engine::SetInterstitial(engine, std::make_shared<engine::CardInterstitial>());
  Begin("German");
  ManGame::i->round = 9;
  ManGame::i->GameStart();  // round 10 opens the rating dialog
  Step(1);
  auto* record = Immortal::i->object().GetComponent<LastRoundRecord>();
  record->ended = true;
  record->winner = scene::SharedGameData(engine).scissors.get();
  scene().FindComponent<AD>()->ShowInterstitial();
  Press("Rating Star 5");  // shows the rate button, which starts hidden
  Step(30);                // both panels have grown in
  ASSERT_NE(Find("Intermission"), nullptr);
  const std::pair<const char*, const char*> german[] = {
      {"Rate the APP Label", "App bewerten"},
      {"Rate Button Label", "BEWERTEN"},
      {"not now Label", "nicht jetzt"},
      {"Intermission Title Label", "Pause"},
      {"Intermission Last Round Label", "Vorige Runde"},
      {"Intermission Winner Name", "Schere"},
      {"Intermission Totals Label", "Gesamtstand"},
      {"Intermission Simulations Label", "Simulationen"},
      {"Intermission Hint Label", "Klicken oder Esc drücken, um fortzufahren"},
  };
  for (const auto& [name, text] : german) EXPECT_EQ(Shown(name), text) << name;

  // The card writes the winner's name itself, again at a change while it shows.
  record->winner = nullptr;
  ManTranslate::i->SetLanguage(SupportedLanguages::Japanese);
  Step(1);
  EXPECT_EQ(Shown("Intermission Winner Name"), "引き分け");
  EXPECT_EQ(Shown("Rate Button Label"), "評価する");
  EXPECT_EQ(Shown("Intermission Title Label"), "休憩");

  for (int k = 0; k < kSupportedLanguagesCount; ++k) {
    const auto language = static_cast<SupportedLanguages>(k);
    SCOPED_TRACE(LanguageName(language));
    log.Clear();
    ManTranslate::i->SetLanguage(language);
    Step(1);
    ExpectEveryLabelFits();
    EXPECT_FALSE(log.Contains("TranslateExtra | no translation"));
  }
  EXPECT_NE(Find("Intermission"), nullptr);  // still open: every check saw the card
}

TEST_F(LanguagesSceneTest, ClearStatisticsWipesTheStoreOnlyAfterAHold) {
  engine.prefs().SetInt("sim", 7);
  engine.prefs().SetInt("totalRockWin", 4);
  engine.prefs().SetInt("statisticsBool", 1);
  Begin("English");
  OpenOptions();
  Find("Options Scroll")->GetComponent<engine::ScrollView>()->SetVerticalNormalizedPosition(0);
  Step(2);
  EXPECT_EQ(Shown("Rock Wins Value"), "4");

  Hold("Clear Statistics", 20);  // a short press runs back
  Step(40);
  EXPECT_EQ(engine.prefs().GetInt("sim"), 7);
  EXPECT_FALSE(log.Contains("Pref | DeteteAll | "));

  Hold("Clear Statistics", 90);
  EXPECT_TRUE(log.Contains("ButtonLongPress | Complite | Clear Statistics"));
  EXPECT_TRUE(log.Contains("Pref | DeteteAll | "));
  EXPECT_FALSE(engine.prefs().HasKey("sim"));
  EXPECT_FALSE(engine.prefs().HasKey("totalRockWin"));
  EXPECT_EQ(Shown("Rock Wins Value"), "0");
  EXPECT_EQ(Shown("Simulations And Round Text"), "#0 (1)");
}

}  // namespace
