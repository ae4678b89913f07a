/*
 * Converts between languages and names through one array indexed by the enumeration's value. Both
 * lookups share Find and differ only in how they compare two characters.
 */
#include "game/localisation/SupportedLanguages.h"

#include <array>
#include <cctype>

namespace {
// The order must match the enumeration, since Find casts the index straight to a language:
// "German" at index 5 is German = 5.
constexpr std::array<const char*, kSupportedLanguagesCount> kNames = {
    "English", "Russian", "Turkish",  "Spanish", "French",
    "German",  "Italian", "Japanese", "Korean",  "ChineseSimplified"};

template <class Equal>
std::optional<SupportedLanguages> Find(std::string_view name, Equal equal) {
  for (int k = 0; k < kSupportedLanguagesCount; ++k) {
    std::string_view candidate = kNames[static_cast<size_t>(k)];
    // Equal lengths keep candidate[c] in range and rule out mere prefixes.
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < name.size() && same; ++c) same = equal(candidate[c], name[c]);
    if (same) return static_cast<SupportedLanguages>(k);
  }
  return std::nullopt;
}
}  // namespace

std::string LanguageName(SupportedLanguages language) {
  int k = static_cast<int>(language);
  return k >= 0 && k < kSupportedLanguagesCount ? kNames[static_cast<size_t>(k)] : "?";
}

std::optional<SupportedLanguages> LanguageFromName(std::string_view name) {
  return Find(name, [](char a, char b) { return a == b; });
}

std::optional<SupportedLanguages> LanguageFromNameIgnoringCase(std::string_view name) {
  return Find(name, [](char a, char b) {
    // tolower needs a value in unsigned char's range, and a plain char may be negative.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}
