#pragma once
// Owns the current language: chooses it when the scene is created (the player's stored choice,
// else the device's language, else English), stores every change at once and announces it, and
// translates label texts through the word table. Labels (TextTranslate) subscribe to
// onChangeLanguage when they start.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/localisation/SupportedLanguages.h"

class ManTranslate : public engine::Component {
 public:
  static inline engine::Ref<ManTranslate> i;

  static constexpr const char* kLanguagePrefsDefault = "Language";

  std::string languagePrefs = kLanguagePrefsDefault;
  SupportedLanguages currentLanguage = SupportedLanguages::English;
  engine::Event<> onChangeLanguage;

  void OnCreate() override;

  // The text of `word` in the current language; in English the word itself, unlogged.
  std::string Translate(const std::string& word);
  // The same through our own second table (labels the word table has no key for).
  std::string TranslateExtra(const std::string& word);
  void NextLanguage();
  void SetLanguage(SupportedLanguages language);

 private:
  SupportedLanguages GetPrefsLanguage();
  SupportedLanguages GetSystemLanguage();
  void Save();
};
