#pragma once
// The shape both word tables are written in: one row per English key with a cell per language
// from Russian to ChineseSimplified (null: that language has no entry for the key).
#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "game/localisation/SupportedLanguages.h"

struct WordRow {
  const char* key;
  std::array<const char*, kSupportedLanguagesCount - 1> text;
};

using WordMap = std::map<std::string, std::string, std::less<>>;
using WordDictionary = std::map<SupportedLanguages, WordMap>;

// Stores one word map per language from Russian to ChineseSimplified, built from the rows in
// their order, replacing the maps stored there before.
void FillWordMaps(WordDictionary& dictionary, std::span<const WordRow> rows);
