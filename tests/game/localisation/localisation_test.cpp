// The language of the game: the word table's lookups, the choice at start (stored, else the
// device's, else English), stepping through the ten, and labels that follow every change, at
// once or by erasing their text and typing the new one in game time.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/device_language.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/text_raster.h"
#include "engine/ui/graphic.h"
#include "game/localisation/LanguageSelect.h"
#include "game/localisation/ManTranslate.h"
#include "game/localisation/TextTranslate.h"
#include "game/localisation/Translation.h"
#include "game/localisation/TranslationExtra.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Object;
using engine::Scene;
using SL = SupportedLanguages;

std::optional<std::string> Lookup(SL language, const std::string& key) {
  auto words = Translation::languageDictionary.find(language);
  if (words == Translation::languageDictionary.end()) return std::nullopt;
  auto entry = words->second.find(key);
  if (entry == words->second.end()) return std::nullopt;
  return entry->second;
}

TEST(TranslationTable, NineMapsOfTwentyAndTheRussianException) {
  Translation::Initialize();
  auto first = Translation::languageDictionary;
  Translation::Initialize();
  EXPECT_EQ(Translation::languageDictionary, first);  // again: the same content
  EXPECT_EQ(Translation::languageDictionary.size(), 9u);
  EXPECT_FALSE(Translation::languageDictionary.contains(SL::English));
  for (const auto& [language, words] : Translation::languageDictionary)
    EXPECT_EQ(words.size(), 20u) << LanguageName(language);

  struct Case {
    SL language;
    std::string key;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {SL::Russian, "Japanese mode", std::nullopt},
      {SL::Russian, "Extra mode", "Дополнительный режим"},
      {SL::German, "Japanese mode", "Japanischer Modus"},
      {SL::German, "Extra mode", std::nullopt},
      {SL::Japanese, "Extra mode", std::nullopt},
      {SL::ChineseSimplified, "Extra mode", std::nullopt},
      {SL::French, "Rate the APP", "Noter l'application"},
      {SL::French, "Rate the app", std::nullopt},  // keys are case-sensitive
      {SL::French, "RATE", "NOTER"},
      {SL::Turkish, "rate", std::nullopt},
      {SL::Spanish, "Draw ", std::nullopt},  // and not trimmed
      {SL::Korean, "English", "한국어"},     // the language's own name
      {SL::German, "SPEED", "GESCHWINDIGKEIT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lookup(c.language, c.key), c.text) << LanguageName(c.language) << " " << c.key;
  for (int k = 2; k < kSupportedLanguagesCount; ++k)
    EXPECT_EQ(Lookup(static_cast<SL>(k), "Extra mode"), std::nullopt) << k;
}

TEST(TranslationTable, EveryTextDrawsWithRealGlyphs) {
  // A code point no font has shows as an empty box: Japanese, Korean and Chinese come from the
  // fallback fonts, Turkish and the accents from the first.
  engine::TextRasterizer fonts;
  Translation::Initialize();
  TranslationExtra::Initialize();
  for (const auto* dictionary :
       {&Translation::languageDictionary, &TranslationExtra::languageDictionary})
    for (const auto& [language, words] : *dictionary)
      for (const auto& [key, text] : words)
        EXPECT_TRUE(fonts.Missing(text).empty()) << LanguageName(language) << ": " << text;
}

class LocalisationTest : public EngineFixture {
 protected:
  void Device(const std::string& name) {
    engine::SetDeviceLanguage(engine, std::make_shared<engine::FixedDeviceLanguage>(name));
  }
  // The manager on a scene of its own, with whatever else `more` adds; one frame run.
  ManTranslate& Begin(std::function<void(Scene&)> more = {}) {
    Load([more](Scene& s) {
      s.CreateObject("Managers").AddComponent<ManTranslate>();
      if (more) more(s);
    });
    Step();
    return *ManTranslate::i;
  }
  static engine::Text& Label(Scene& s, const std::string& name, const std::string& text, bool anim,
                             Object* parent = nullptr) {
    auto& label = s.CreateObject(name, parent).AddComponent<engine::Text>();
    label.text = text;
    TranslateLabel(label, anim).animationDuration = 0.5f;
    return label;
  }
  std::string Shown(const char* name) { return Find(name)->GetComponent<engine::Text>()->text; }
  // What the label shows now and after each of the next `frames` frames.
  std::vector<std::string> Frames(const char* name, int frames) {
    std::vector<std::string> out{Shown(name)};
    for (int k = 0; k < frames; ++k) {
      Step();
      out.push_back(Shown(name));
    }
    return out;
  }
  std::string Stored() { return engine.prefs().GetString("Language"); }
  int Writes() { return dynamic_cast<engine::MemoryPrefsStore&>(engine.prefs()).writeCount(); }
};

TEST_F(LocalisationTest, StartTakesTheStoredChoiceElseTheDeviceElseEnglish) {
  struct Case {
    const char* device;
    std::optional<std::string> stored;
    SL expected;
    bool asksDevice;
  };
  const Case cases[] = {
      {"German", std::nullopt, SL::German, true},
      {"German", "Korean", SL::Korean, false},
      {"Russian", "English", SL::English, false},
      {"German", "Klingon", SL::German, true},  // a stored name that is no language
      {"German", "german", SL::German, true},   // names compare exactly
      {"Portuguese", std::nullopt, SL::English, true},
      {"ChineseTraditional", std::nullopt, SL::English, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " / " + c.stored.value_or("nothing stored"));
    engine.prefs().DeleteAll();
    if (c.stored) engine.prefs().SetString("Language", *c.stored);
    Device(c.device);
    log.Clear();
    int writes = Writes();
    EXPECT_EQ(Begin().currentLanguage, c.expected);
    EXPECT_EQ(Stored(), LanguageName(c.expected));
    EXPECT_GT(Writes(), writes);  // flushed at once, not at the end of the frame
    EXPECT_EQ(log.Contains("ManTranslate | GetSystemLanguage | "), c.asksDevice);
  }
}

TEST_F(LocalisationTest, TheDesktopLocaleDecides) {
  // LC_ALL, then LC_MESSAGES, then LANG: the first that is set and not empty.
  struct Case {
    std::map<std::string, std::string> env;
    SL expected;
  };
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, SL::German},
      {{{"LANG", "pt_BR"}}, SL::English},
      {{{"LANG", "C"}}, SL::English},
      {{{"LANG", "POSIX"}}, SL::English},
      {{}, SL::English},
      {{{"LANG", "zh_CN.UTF-8"}}, SL::ChineseSimplified},
      {{{"LANG", "zh_SG"}}, SL::ChineseSimplified},
      {{{"LANG", "zh_Hans_HK"}}, SL::ChineseSimplified},
      {{{"LANG", "zh_TW.UTF-8"}}, SL::English},
      {{{"LANG", "zh_HK"}}, SL::English},
      {{{"LANG", "zh"}}, SL::English},
      {{{"LANG", "tr_TR.UTF-8"}}, SL::Turkish},
      {{{"LANG", "ja_JP.eucJP"}}, SL::Japanese},
      {{{"LANG", "ko_KR"}}, SL::Korean},
      {{{"LANG", "es_MX.UTF-8@euro"}}, SL::Spanish},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ru_RU"}}, SL::French},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ru_RU"}}, SL::Italian},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ru_RU"}}, SL::Russian},
      {{{"LC_MESSAGES", "C"}, {"LANG", "ru_RU"}}, SL::English},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    engine.prefs().DeleteAll();
    auto env = c.env;
    engine::SetDeviceLanguage(engine, std::make_shared<engine::DesktopDeviceLanguage>(
                                          [env](const char* name) -> const char* {
                                            auto it = env.find(name);
                                            return it == env.end() ? nullptr : it->second.c_str();
                                          }));
    EXPECT_EQ(Begin().currentLanguage, c.expected);
  }
}

TEST_F(LocalisationTest, TheButtonStepsRoundTheTenAndEveryStepIsStoredAndAnnounced) {
  engine.prefs().SetString("Language", "ChineseSimplified");
  ManTranslate& m = Begin([](Scene& s) {
    Object& b = s.CreateObject("Language Button");
    b.AddComponent<engine::Button>();
    b.AddComponent<LanguageSelect>();
  });
  int announced = 0;
  m.onChangeLanguage.Subscribe([&] { ++announced; });
  const std::vector<SL> expected = {SL::English, SL::Russian, SL::Turkish};
  for (SL next : expected) {
    int writes = Writes();
    Press("Language Button");
    EXPECT_EQ(m.currentLanguage, next);
    EXPECT_EQ(Stored(), LanguageName(next));
    EXPECT_GT(Writes(), writes);
    EXPECT_TRUE(log.Contains("Next Language: " + LanguageName(next)));
  }
  EXPECT_EQ(announced, 3);
}

TEST_F(LocalisationTest, MissingKeysShowInEnglishAndAreReportedExceptInEnglish) {
  ManTranslate& m = Begin();
  struct Case {
    SL language;
    std::string key;
    std::string shown;
    std::string line;  // empty: nothing logged
  };
  const Case cases[] = {
      {SL::English, "no such label", "no such label", ""},
      {SL::English, "Extra mode", "Extra mode", ""},
      {SL::Russian, "Japanese mode", "Japanese mode",
       "ManTranslate | Translate | НЕТ ПЕРЕВОДА: <<Japanese mode>>  Для языка:Russian"},
      {SL::Russian, "Extra mode", "Дополнительный режим", ""},
      {SL::Italian, "Extra mode", "Extra mode",
       "ManTranslate | Translate | НЕТ ПЕРЕВОДА: <<Extra mode>>  Для языка:Italian"},
      {SL::ChineseSimplified, "Extra mode", "Extra mode",
       "ManTranslate | Translate | НЕТ ПЕРЕВОДА: <<Extra mode>>  Для языка:ChineseSimplified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LanguageName(c.language) + " " + c.key);
    m.currentLanguage = c.language;
    log.Clear();
    EXPECT_EQ(m.Translate(c.key), c.shown);
    if (c.line.empty()) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
      EXPECT_EQ(log.lines()[0].text, c.line);
    }
  }
  // Our own table reports with a line of its own, never the word table's.
  m.currentLanguage = SL::German;
  log.Clear();
  EXPECT_EQ(m.TranslateExtra("Settings"), "Einstellungen");
  EXPECT_EQ(m.TranslateExtra("Winner"), "Winner");
  EXPECT_FALSE(log.Contains("НЕТ ПЕРЕВОДА"));
  EXPECT_TRUE(
      log.Contains("ManTranslate | TranslateExtra | no translation of <<Winner>> in German"));
}

TEST_F(LocalisationTest, PlainLabelsFollowEveryChangeAlsoWhenSwitchedOff) {
  engine.prefs().SetString("Language", "German");
  ManTranslate& m = Begin([](Scene& s) {
    Label(s, "Title", "Winner", false);
    Label(s, "Own", "Settings", false);
    Label(s, "Off", "Draw", false).object().SetActive(false);
  });
  EXPECT_EQ(Shown("Title"), "Gewinner");
  EXPECT_EQ(Shown("Own"), "Einstellungen");
  EXPECT_EQ(Shown("Off"), "Draw");  // not started yet: keeps its text
  m.SetLanguage(SL::French);
  EXPECT_EQ(Shown("Title"), "Gagnant");
  EXPECT_EQ(Shown("Own"), "Paramètres");
  Find("Off")->SetActive(true);
  Step();
  EXPECT_EQ(Shown("Off"), "Égalité");
  Find("Off")->SetActive(false);
  m.SetLanguage(SL::English);
  EXPECT_EQ(Shown("Title"), "Winner");
  EXPECT_EQ(Shown("Off"), "Draw");
}

TEST_F(LocalisationTest, AnimatedLabelsEraseAndTypeInGameTime) {
  // d = 0.5 s a phase at 60 frames a second: the old text shrinks from its end, the new one
  // grows from its start, each text shown is a whole-character prefix.
  engine.prefs().SetString("Language", "English");
  ManTranslate& m = Begin([](Scene& s) { Label(s, "Title", "Winner", true); });
  // At its start an animated label also erases and types, in English too.
  std::vector<std::string> start = Frames("Title", 70);
  EXPECT_NE(std::find(start.begin(), start.end(), "Win"), start.end());
  EXPECT_EQ(start.back(), "Winner");

  m.SetLanguage(SL::German);
  std::vector<std::string> seen = Frames("Title", 70);
  EXPECT_EQ(seen.front(), "Winner");  // the first frame of the erase shows the old text whole
  EXPECT_EQ(seen.back(), "Gewinner");
  bool partOld = false, empty = false, partNew = false;
  size_t longest = std::string("Winner").size();
  for (const std::string& t : seen) {
    bool isOld = std::string("Winner").rfind(t, 0) == 0,
         isNew = std::string("Gewinner").rfind(t, 0) == 0;
    EXPECT_TRUE(isOld || isNew) << t;
    if (!empty && !t.empty()) {
      EXPECT_LE(t.size(), longest) << t;  // erasing only shrinks
      longest = t.size();
      partOld |= t.size() < 6;
    }
    if (t.empty()) empty = true;
    if (empty) partNew |= !t.empty() && t != "Gewinner";
  }
  EXPECT_TRUE(partOld && empty && partNew);

  // With the time scale at 0 the animation holds: the old text stays whole.
  engine::Time::SetTimeScale(0);
  m.SetLanguage(SL::Japanese);
  Step(90);
  EXPECT_EQ(Shown("Title"), "Gewinner");
  engine::Time::SetTimeScale(1);
  Step(70);
  EXPECT_EQ(Shown("Title"), "勝者");

  // A change during a running animation: the one started last finishes last.
  m.SetLanguage(SL::Korean);
  Step(20);
  m.SetLanguage(SL::Italian);
  Step(70);
  EXPECT_EQ(Shown("Title"), "Vincitore");
}

TEST_F(LocalisationTest, AnAnimatedLabelSwitchedOffKeepsItsTextUntilAChangeFindsItOn) {
  engine.prefs().SetString("Language", "English");
  ManTranslate& m = Begin([](Scene& s) {
    Object& panel = s.CreateObject("Panel");
    Label(s, "Title", "Draw", true, &panel);
  });
  Step(70);
  Find("Panel")->SetActive(false);
  m.SetLanguage(SL::Spanish);
  Step(70);
  Find("Panel")->SetActive(true);
  Step(70);
  EXPECT_EQ(Shown("Title"), "Draw");
  m.SetLanguage(SL::Turkish);
  Step(70);
  EXPECT_EQ(Shown("Title"), "Beraberlik");
}

TEST_F(LocalisationTest, TypingCutsWholeCharactersAndKeepsOneSize) {
  // A picture beyond the first plane is two 16-bit units; a cut through it leaves it out.
  // While typing, the label is sized for the whole text it types.
  engine.prefs().SetString("Language", "English");
  std::vector<std::string> seen;
  std::vector<std::string> samples;
  Begin([](Scene& s) { Label(s, "Globe", "\U0001F310\U0001F310\U0001F310 abc", true); });
  for (int k = 0; k < 70; ++k) {
    const auto* t = Find("Globe")->GetComponent<engine::Text>();
    seen.push_back(t->text);
    samples.push_back(t->fitSample);
    Step();
  }
  const std::string full = "\U0001F310\U0001F310\U0001F310 abc";
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(full.rfind(seen[k], 0), 0u) << k;
    EXPECT_EQ(engine::DecodeUtf8(seen[k]).find(U'\uFFFD'), std::u32string::npos) << k;
    if (seen[k] != full) {
      EXPECT_EQ(samples[k], full) << k;
    }
  }
  EXPECT_EQ(seen.back(), full);
  EXPECT_EQ(samples.back(), "");
}

}  // namespace
