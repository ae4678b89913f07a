#pragma once
// The game's word table: for each language but English, a map from a label's English text (the
// key) to the text shown in that language. English has no map: its labels show their keys. Keys
// compare exactly (case-sensitive, no trimming).
#include "game/localisation/SupportedLanguages.h"
#include "game/localisation/WordRows.h"

class Translation {
 public:
  Translation() = delete;
  static inline WordDictionary languageDictionary;

  // Fills one map of 20 entries for each language from Russian to ChineseSimplified, replacing
  // what was stored; running it again gives the same content.
  static void Initialize();
};
