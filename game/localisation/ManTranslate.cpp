/*
 * Holds the current language and answers text lookups from two tables, the word table and the
 * extra one. On creation both tables are filled, then the language is chosen and stored. Later
 * changes all pass through SetLanguage, which sets the language, stores it and then tells the
 * listeners, who ask for their texts again. Lookups fall back to the English key, so a missing
 * translation shows as English text and an error in the log.
 */
#include "game/localisation/ManTranslate.h"

#include "engine/core/log.h"
#include "engine/platform/device_language.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "game/diagnostics/L.h"
#include "game/localisation/Translation.h"
#include "game/localisation/TranslationExtra.h"
#include "game/settings/Pref.h"

namespace {
engine::PrefsStore& Store() { return engine::Engine::Current().prefs(); }

// The entry for `word` in the current language's map of `dictionary`, if there is one.
const std::string* Lookup(const WordDictionary& dictionary, SupportedLanguages language,
                          const std::string& word) {
  // A language without a map and a map without the word both give nullptr. The pointer leads into
  // the dictionary, so callers copy the text at once.
  auto words = dictionary.find(language);
  if (words == dictionary.end()) return nullptr;
  auto entry = words->second.find(word);
  return entry == words->second.end() ? nullptr : &entry->second;
}
}  // namespace

// Saving right away turns a language taken from the device into the stored choice, so a later
// change of the device's language has no effect on the next run. onChangeLanguage is not fired
// here.
void ManTranslate::OnCreate() {
  i = this;
  Translation::Initialize();
  TranslationExtra::Initialize();
  currentLanguage = GetPrefsLanguage();
  Save();
}

std::string ManTranslate::Translate(const std::string& word) {
  // English has no map, so without this early return every English label would be logged as a
  // missing translation.
  if (currentLanguage == SupportedLanguages::English) return word;
  if (const std::string* text = Lookup(Translation::languageDictionary, currentLanguage, word))
    return *text;
  L::E("НЕТ ПЕРЕВОДА: <<" + word + ">>  Для языка:" + LanguageName(currentLanguage));
  return word;
}

std::string ManTranslate::TranslateExtra(const std::string& word) {
  if (currentLanguage == SupportedLanguages::English) return word;
  if (const std::string* text = Lookup(TranslationExtra::languageDictionary, currentLanguage, word))
    return *text;
  L::E("no translation of <<" + word + ">> in " + LanguageName(currentLanguage));
  return word;
}

void ManTranslate::NextLanguage() {
  const int n = kSupportedLanguagesCount;
  // Steps through the enumeration and wraps: ChineseSimplified is 9, (9 + 1) % 10 is 0, English.
  // This needs values that run from 0 without gaps and a count that matches them.
  auto next = static_cast<SupportedLanguages>((static_cast<int>(currentLanguage) + 1) % n);
  engine::Log::Info("Next Language: " + LanguageName(next));
  SetLanguage(next);
}

// The new language is in place before the event, because listeners translate with currentLanguage.
// The event also fires when the language is the one already set.
void ManTranslate::SetLanguage(SupportedLanguages language) {
  currentLanguage = language;
  Save();
  onChangeLanguage.Invoke();
}

SupportedLanguages ManTranslate::GetPrefsLanguage() {
  // A stored name that matches no language, for instance one with different letter case, is passed
  // over and the device's language is used.
  if (Store().HasKey(languagePrefs))
    if (auto stored = LanguageFromName(Store().GetString(languagePrefs))) return *stored;
  return GetSystemLanguage();
}

SupportedLanguages ManTranslate::GetSystemLanguage() {
  L::W();
  std::string name = engine::DeviceLanguageOf(engine::Engine::Current()).LanguageName();
  // A device language outside the ten gives English.
  return LanguageFromName(name).value_or(SupportedLanguages::English);
}

// The name is stored, not the number, so reordering the enumeration keeps old choices valid while
// renaming a member does not. Wait::No asks the store not to hold up the caller for the write.
void ManTranslate::Save() {
  Pref::SetString(languagePrefs, LanguageName(currentLanguage));
  Store().Save(engine::PrefsStore::Wait::No);
}
