/*
 * Maps each key to the text its value is stored under, so editing a string here cuts the game off
 * from values already saved.
 */
#include "game/settings/PlayerPrefKeys.h"

std::string PlayerPrefKeys::Name(Key key) {
  switch (key) {
    case Key::musicBool: return "musicBool";
    case Key::sfxBool: return "sfxBool";
    case Key::score: return "score";
    case Key::sessionTimeInt: return "sessionTimeInt";
    case Key::sessionClicksInt: return "sessionClicksInt";
    case Key::bestSessionTimeInt: return "bestSessionTimeInt";
    case Key::interstitialAdInt: return "interstitialAdInt";
    case Key::rewardedAdInt: return "rewardedAdInt";
    case Key::screenOfDeath: return "screenOfDeath";
  }
  // Reached only by a number cast from outside the enumeration.
  return "?";
}
