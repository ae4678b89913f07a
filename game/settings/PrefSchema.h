#pragma once
// The kinds of the game's stored keys, for the preferences store: the four lifetime totals are
// counters (copies of the game on one file add them up), the flags and other numbers are ints,
// the background colour and the language are texts.
#include "engine/prefs/prefs_parse.h"

engine::PrefsSchema GamePrefsSchema();
