#pragma once
// Texts that code composes at run time, in the current language: a row of our own table with
// "{}" places filled in order, the kinds' names, and numbers with the language's decimal mark.
// Without a ManTranslate (a scene built without languages) every text stays English.
#include <initializer_list>
#include <string>
#include <vector>

// Our own table's text for `key`, its "{}" places filled with `values` in order.
std::string LocalText(const std::string& key, std::initializer_list<std::string> values = {});
std::string LocalText(const std::string& key, const std::vector<std::string>& values);
// The word table's text for `key` ("Winner", "Draw").
std::string TableText(const std::string& key);
// A kind's name ("Rock", "Paper", "Scissors"); the word table's "Draw" for an empty name.
std::string LocalKindName(const std::string& name);
// `value` with `decimals` decimals, with a decimal comma in the languages that write one.
std::string LocalNumber(double value, int decimals);

// A message for the player kept as its key and values, so that it can be written again in
// another language; empty when there is nothing to say.
struct LocalMessage {
  std::string key;
  std::vector<std::string> values;

  bool empty() const { return key.empty(); }
  // In the current language; empty for an empty message.
  std::string Text() const { return empty() ? std::string() : LocalText(key, values); }
};
