#pragma once
// Typed access to the preferences store. Flags are ints: 1 is true, anything else false; an
// absent key reads as 0.
#include <string>

class Pref {
 public:
  Pref() = delete;

  static int GetInt(const std::string& name);
  static void SetInt(const std::string& name, int value);
  static bool GetBool(const std::string& name);
  static void SetBool(const std::string& name, bool value);
  static void SetString(const std::string& name, const std::string& value);
  // Adds one to a counter (absent = 0). Stops at the largest int instead of wrapping round to a
  // negative total.
  static void Get_Set_Increce_Int(const std::string& name);
  // Wipes every key, with one warning line.
  static void DeteteAll();
};
