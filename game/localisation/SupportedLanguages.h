#pragma once
// The ten languages of the game, in stepping order. The names are also the stored form of the
// chosen language and what the device's language name is matched against.
#include <optional>
#include <string>
#include <string_view>

enum class SupportedLanguages {
  English = 0,
  Russian = 1,
  Turkish = 2,
  Spanish = 3,
  French = 4,
  German = 5,
  Italian = 6,
  Japanese = 7,
  Korean = 8,
  ChineseSimplified = 9,
};

inline constexpr int kSupportedLanguagesCount = 10;

// The member's name ("?" for a value outside the enumeration).
std::string LanguageName(SupportedLanguages language);
// The language of exactly that name (case-sensitive), if any.
std::optional<SupportedLanguages> LanguageFromName(std::string_view name);
// The same with the case of the letters ignored ("german", "CHINESESIMPLIFIED").
std::optional<SupportedLanguages> LanguageFromNameIgnoringCase(std::string_view name);
