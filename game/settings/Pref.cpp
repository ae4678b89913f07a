/*
 * Forwards typed reads and writes to the current engine's preferences store, fetched anew on each
 * call so no reference is kept. Flags and counters both pass through GetInt and SetInt.
 */
#include "game/settings/Pref.h"

#include <limits>

#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "game/diagnostics/L.h"

namespace {
engine::PrefsStore& Store() { return engine::Engine::Current().prefs(); }
}  // namespace

int Pref::GetInt(const std::string& name) { return Store().GetInt(name); }

void Pref::SetInt(const std::string& name, int value) { Store().SetInt(name, value); }

bool Pref::GetBool(const std::string& name) { return GetInt(name) == 1; }

void Pref::SetBool(const std::string& name, bool value) { SetInt(name, value ? 1 : 0); }

void Pref::SetString(const std::string& name, const std::string& value) {
  Store().SetString(name, value);
}

void Pref::Get_Set_Increce_Int(const std::string& name) {
  int value = GetInt(name);
  // Tested before adding, since signed overflow is undefined; at 2147483647 the same value is
  // written back.
  if (value < std::numeric_limits<int>::max()) ++value;
  SetInt(name, value);
}

void Pref::DeteteAll() {
  L::W();
  Store().DeleteAll();
}
