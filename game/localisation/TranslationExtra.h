#pragma once
// Our second word table, for the labels the game's word table has no key for (the settings
// title, the frame-rate switch, the reset button and its hint, the rating dialog's "not now",
// the intermission card's texts and the kinds' names it writes). Same shape as
// Translation::languageDictionary; only labels bound to it look it up, so a missing key here is
// reported by its own line and the word table keeps its lines to itself.
#include <string_view>

#include "game/localisation/Translation.h"

class TranslationExtra {
 public:
  TranslationExtra() = delete;

  static inline WordDictionary languageDictionary;

  // Fills one map for each language from Russian to ChineseSimplified, replacing what was stored.
  static void Initialize();
  // Whether the table has a row for this English text (usable before Initialize).
  static bool HasKey(std::string_view key);
};
