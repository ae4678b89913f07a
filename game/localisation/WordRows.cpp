/*
 * Turns rows into one map per language; a language's cell sits at its value minus one, so German
 * (5) reads text[4].
 */
#include "game/localisation/WordRows.h"

void FillWordMaps(WordDictionary& dictionary, std::span<const WordRow> rows) {
  for (int k = static_cast<int>(SupportedLanguages::Russian); k < kSupportedLanguagesCount; ++k) {
    WordMap words;
    for (const WordRow& row : rows)
      if (const char* text = row.text[static_cast<size_t>(k - 1)]) words.emplace(row.key, text);
    dictionary[static_cast<SupportedLanguages>(k)] = std::move(words);
  }
}
