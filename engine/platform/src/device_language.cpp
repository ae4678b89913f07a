/*
 * Turns the locale variables of the environment into an English language name. LocaleSetting picks
 * the variable that decides, and LanguageNameOfLocale cuts its value into lower-case parts and
 * looks the first one up in a table; Chinese goes to ChineseName instead, which needs the parts
 * after the language. Nothing is cached, so each LanguageName call reads the variables again.
 */
#include "engine/platform/device_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/core/service_slot.h"
#include "engine/core/services.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Two-letter codes of ISO 639-1 and the English names of their languages.
struct Code {
  const char* code;
  const char* name;
};
// Codes are compared with lowered text, so they must be in lower case. "zh" has no row because it
// is handled before the lookup.
constexpr Code kCodes[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},    {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
    {"iw", "Hebrew"},    {"ja", "Japanese"},   {"ka", "Georgian"},   {"kk", "Kazakh"},
    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},
    {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

std::string ChineseName(const std::vector<std::string>& rest) {
  for (const std::string& part : rest) {
    // The first part that decides wins, so a script ahead of the territory overrules it:
    // zh_Hans_HK is simplified although "hk" alone means traditional.
    if (part.rfind("hans", 0) == 0 || part == "cn" || part == "sg") return "ChineseSimplified";
    if (part.rfind("hant", 0) == 0 || part == "tw" || part == "hk" || part == "mo")
      return "ChineseTraditional";
  }
  return "Chinese";
}

}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; a script may come as zh_Hans_CN or zh-Hans.
  locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
  std::vector<std::string> parts;
  size_t start = 0;
  // With <= an empty locale still yields one empty part, which parts.front() below relies on.
  // "de_DE.UTF-8" is cut to "de_DE" and gives "de" and "de".
  while (start <= locale.size()) {
    size_t end = locale.find_first_of("_-", start);
    if (end == std::string_view::npos) end = locale.size();
    parts.push_back(Lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  const std::string& language = parts.front();
  if (language == "zh") return ChineseName({parts.begin() + 1, parts.end()});
  // The whole part must match: "fil" does not count as "fi" and ends as "Unknown".
  for (const Code& c : kCodes)
    if (language == c.code) return c.name;
  return "Unknown";
}

DesktopDeviceLanguage::DesktopDeviceLanguage()
    : getenv_([](const char* name) -> const char* { return std::getenv(name); }) {}

std::string DesktopDeviceLanguage::LocaleSetting() const {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // Calling an empty std::function would throw, so a missing getenv_ counts as a variable that
    // is not set.
    const char* value = getenv_ ? getenv_(variable) : nullptr;
    // An empty variable falls through to the next one, but "C" does not: LC_ALL=C hides LANG=de_DE
    // and the name becomes "Unknown".
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string DesktopDeviceLanguage::LanguageName() const {
  return LanguageNameOfLocale(LocaleSetting());
}

DeviceLanguage& DeviceLanguageOf(Services& engine) {
  return ServiceOf<DeviceLanguage, DesktopDeviceLanguage>(engine);
}

void SetDeviceLanguage(Services& engine, std::shared_ptr<DeviceLanguage> language) {
  SetService(engine, std::move(language));
}

}  // namespace engine
