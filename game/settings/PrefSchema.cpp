/*
 * Builds the schema in passes: each key of two enum ranges enters as an int, then the totals are
 * changed to counters and the keys outside those ranges are added by name.
 */
#include "game/settings/PrefSchema.h"

#include <string>

#include "game/presentation/ManBackground.h"
#include "game/settings/PlayerPrefKeys.h"
#include "game/settings/PrefKeys.h"

engine::PrefsSchema GamePrefsSchema() {
  using Kind = engine::PrefsSchema::Kind;
  engine::PrefsSchema schema;
  // Walks the enum by number, so a key declared outside sim to pauseAwayBool is not picked up
  // here.
  for (int k = static_cast<int>(PrefKeys::Key::sim);
       k <= static_cast<int>(PrefKeys::Key::pauseAwayBool); ++k)
    schema.keys.emplace(PrefKeys::Name(static_cast<PrefKeys::Key>(k)), Kind::Int);
  for (int k = static_cast<int>(PlayerPrefKeys::Key::musicBool);
       k <= static_cast<int>(PlayerPrefKeys::Key::screenOfDeath); ++k)
    schema.keys.emplace(PlayerPrefKeys::Name(static_cast<PlayerPrefKeys::Key>(k)), Kind::Int);
  // Assigned through operator[], since emplace would leave an existing entry as it is: sim is
  // already an int from the first loop.
  for (PrefKeys::Key total : {PrefKeys::Key::sim, PrefKeys::Key::totalRockWin,
                              PrefKeys::Key::totalPaperWin, PrefKeys::Key::totalScissorsWin})
    schema.keys[PrefKeys::Name(total)] = Kind::Counter;
  for (const char* key : {"adTime", "storeRating"}) schema.keys.emplace(key, Kind::Int);
  schema.keys.emplace(std::string(ManBackground::prefBackgroundColor), Kind::String);
  schema.keys.emplace("Language", Kind::String);
  return schema;
}
