/*
 * Composes run-time texts: a key is looked up in one of the two tables through ManTranslate::i,
 * then its places are filled. Both LocalText forms end in the vector one.
 */
#include "game/localisation/LocalText.h"

#include <cstdio>

#include "game/localisation/ManTranslate.h"

std::string LocalText(const std::string& key, std::initializer_list<std::string> values) {
  return LocalText(key, std::vector<std::string>(values));
}

std::string LocalText(const std::string& key, const std::vector<std::string>& values) {
  std::string text = ManTranslate::i ? ManTranslate::i->TranslateExtra(key) : key;
  std::size_t at = 0;
  for (const std::string& value : values) {
    at = text.find("{}", at);
    // Surplus values are dropped; places left without a value stay in the text as "{}".
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    // The search resumes behind the inserted value, so a "{}" inside a value is not filled by the
    // next one.
    at += value.size();
  }
  return text;
}

std::string TableText(const std::string& key) {
  return ManTranslate::i ? ManTranslate::i->Translate(key) : key;
}

std::string LocalKindName(const std::string& name) {
  return name.empty() ? TableText("Draw") : LocalText(name);
}

std::string LocalNumber(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  bool comma = false;
  if (ManTranslate::i) switch (ManTranslate::i->currentLanguage) {
      case SupportedLanguages::Russian:
      case SupportedLanguages::Turkish:
      case SupportedLanguages::Spanish:
      case SupportedLanguages::French:
      case SupportedLanguages::German:
      case SupportedLanguages::Italian: comma = true; break;
      default: break;
    }
  // 1.5 with one decimal becomes "1,5" in German; with 0 decimals there is no point to replace.
  if (comma)
    if (std::size_t dot = s.find('.'); dot != std::string::npos) s[dot] = ',';
  return s;
}
