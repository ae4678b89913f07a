// The game scene in its ten languages: the labels carry the word table's keys and show their
// translations, the language button steps on, every label fits its box with real glyphs, and
// the clear-statistics control wipes the store only after a hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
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
#include "game/simulation/ManWin.h"
#include "game/store/AD.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"
#include "game/study/StudyRun.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/game_scene_fixture.h"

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

class LanguagesSceneTest : public GameSceneFixture {
 protected:
  void Begin(const char* language) {
    engine.prefs().SetString("Language", language);
    LoadGame();
  }
  // In each of the ten languages, after `frames` frames: every label fits, and our own table
  // lacks no word.
  void ExpectEveryLanguageFits(int frames) {
    for (int k = 0; k < kSupportedLanguagesCount; ++k) {
      const auto language = static_cast<SupportedLanguages>(k);
      SCOPED_TRACE(LanguageName(language));
      log.Clear();
      ManTranslate::i->SetLanguage(language);
      Step(frames);
      ExpectEveryLabelFits();
      EXPECT_FALSE(log.Contains("TranslateExtra | no translation"));
    }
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
  for (const auto& [name, text] : german) EXPECT_EQ(TextOf(name), text) << name;

  Press("Language Button");
  Step(150);
  EXPECT_EQ(engine.prefs().GetString("Language"), "Italian");
  EXPECT_EQ(TextOf("Language Name"), "Italiano");
  EXPECT_EQ(TextOf("Speed Name"), "VELOCITÀ");
  EXPECT_EQ(TextOf("Options Title"), "Impostazioni");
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
  for (const auto& [name, text] : browser) EXPECT_EQ(TextOf(name), text) << name;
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
  for (const auto& [name, text] : german) EXPECT_EQ(TextOf(name), text) << name;

  // The card writes the winner's name itself, again at a change while it shows.
  record->winner = nullptr;
  ManTranslate::i->SetLanguage(SupportedLanguages::Japanese);
  Step(1);
  EXPECT_EQ(TextOf("Intermission Winner Name"), "引き分け");
  EXPECT_EQ(TextOf("Rate Button Label"), "評価する");
  EXPECT_EQ(TextOf("Intermission Title Label"), "休憩");

  ExpectEveryLanguageFits(1);
  EXPECT_NE(Find("Intermission"), nullptr);  // still open: every check saw the card
}

// Texts that code writes (the game-over details, the round card, the History tab) and the labels
// of the help overlay and the statistics follow the language, again at a change; in all ten
// languages they fit with real glyphs.
TEST_F(LanguagesSceneTest, TextsWrittenAtRunTimeFollowTheLanguage) {
  engine.prefs().SetString("Language", "German");
  engine.prefs().SetInt("statisticsBool", 1);
  engine.prefs().SetInt("fpsBool", 1);
  LoadGame(0);
  ManGame::i->count_default = 1;  // a short round
  ManGame::i->areaSize_default = 4;
  ManWin::i->winDelay = 1000;  // the game-over panel stays for every check
  Step(10);
  Press("Paper Picture");  // predicts Paper
  ASSERT_TRUE(StepUntil([&] { return Find("Game Over")->activeInHierarchy(); }, 60 * 60));
  Step(1);
  const auto& history = study::StudyRunOf(engine).history;
  ASSERT_EQ(history.size(), 1u);
  const study::RoundRecord& round = history.back();
  const bool right = round.winner == "Paper";
  const std::string seed = std::to_string(round.seed);
  Press("Help Button");
  Press("Settings Button");
  Step(30);
  Press("History Tab");
  Step(2);

  struct Language {
    SupportedLanguages language;
    std::map<std::string, std::string> kinds;    // by the record's winner
    std::map<std::string, std::string> exact;    // by label
    std::map<std::string, std::string> pattern;  // by label, a regular expression
  };
  const Language languages[] = {
      {SupportedLanguages::German,
       {{"Rock", "Stein"}, {"Paper", "Papier"}, {"Scissors", "Schere"}, {"cut", "Abgebrochen"}},
       {{"Next Round Countdown", "Nächste Runde in 1000"},
        {"Round Seed", "Runde 1  \u00B7  Seed " + seed},
        {"Prediction Result", right ? "Dein Tipp Papier: richtig!" : "Dein Tipp Papier: falsch"},
        {"Round Legend Scissors", "Schere"},
        {"Rock Wins Caption", "Siege"},
        {"Simulations And Round Caption", "Spiele"},
        {"Help Title", "Tasten"},
        {"Help pause / resume Key", "Leertaste"},
        {"Help replay last round, any time", "Runde wiederholen, jederzeit"},
        {"History Head 1", "Runde"},
        {"History Head 4", "max. St/Pa/Sch"},
        {"History Head 6", "Anzahl/Fläche"},
        {"Prediction Score", right ? "Tipps: 1 von 1 richtig (100 %), beste Serie 1"
                                   : "Tipps: 0 von 1 richtig (0 %), beste Serie 0"}},
       {{"Round Time", "Rundendauer \\d+,\\d s"},
        {"History Row 1 2", "WINNER"},
        {"History Row 1 3", "\\d+,\\d s"}}},
      {SupportedLanguages::French,
       {{"Rock", "Pierre"}, {"Paper", "Feuille"}, {"Scissors", "Ciseaux"}, {"cut", "Interrompue"}},
       {{"Next Round Countdown", "Manche suivante dans 1000"},
        {"Round Seed", "Manche 1  \u00B7  graine " + seed},
        {"Prediction Result",
         right ? "Votre choix, Feuille : juste !" : "Votre choix, Feuille : raté"},
        {"Round Legend Scissors", "Ciseaux"},
        {"Rock Wins Caption", "victoires"},
        {"Frame Rate Caption", "i/s"},
        {"Help Title", "Touches"},
        {"Help close the panel Key", "Échap"},
        {"Help pause / resume", "pause / reprise"},
        {"History Head 2", "gagnant"},
        {"History Head 5", "graine"}},
       {{"Round Time", "Durée de la manche \\d+,\\d s"},
        {"History Row 1 1", "#1"},
        {"History Row 1 2", "WINNER"}}},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(LanguageName(l.language));
    if (l.language != ManTranslate::i->currentLanguage) ManTranslate::i->SetLanguage(l.language);
    Step(2);
    const std::string winner = l.kinds.at(round.winner);
    EXPECT_EQ(TextOf("Winner Name"), round.winner == "cut" ? "" : winner);
    for (const auto& [name, text] : l.exact) EXPECT_EQ(TextOf(name.c_str()), text) << name;
    for (auto [name, pattern] : l.pattern) {
      if (auto at = pattern.find("WINNER"); at != std::string::npos) pattern.replace(at, 6, winner);
      EXPECT_TRUE(std::regex_match(TextOf(name.c_str()), std::regex(pattern)))
          << name << ": " << TextOf(name.c_str());
    }
  }

  ExpectEveryLanguageFits(130);
  // Every check saw the panels open.
  for (const char* name : {"Game Over", "Round Card", "Help", "History Page", "Frame Rate"})
    EXPECT_TRUE(Find(name)->activeInHierarchy()) << name;
}

TEST_F(LanguagesSceneTest, ClearStatisticsWipesTheStoreOnlyAfterAHold) {
  engine.prefs().SetInt("sim", 7);
  engine.prefs().SetInt("totalRockWin", 4);
  engine.prefs().SetInt("statisticsBool", 1);
  Begin("English");
  OpenOptions();
  Find("Options Scroll")->GetComponent<engine::ScrollView>()->SetVerticalNormalizedPosition(0);
  Step(2);
  EXPECT_EQ(TextOf("Rock Wins Value"), "4");

  Hold("Clear Statistics", 20);  // a short press runs back
  Step(40);
  EXPECT_EQ(engine.prefs().GetInt("sim"), 7);
  EXPECT_FALSE(log.Contains("Pref | DeteteAll | "));

  Hold("Clear Statistics", 90);
  EXPECT_TRUE(log.Contains("ButtonLongPress | Complite | Clear Statistics"));
  EXPECT_TRUE(log.Contains("Pref | DeteteAll | "));
  EXPECT_FALSE(engine.prefs().HasKey("sim"));
  EXPECT_FALSE(engine.prefs().HasKey("totalRockWin"));
  EXPECT_EQ(TextOf("Rock Wins Value"), "0");
  EXPECT_EQ(TextOf("Simulations And Round Text"), "#0 (1)");
}

}  // namespace
