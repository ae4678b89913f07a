/*
 * Maps each key to the text under which its value is stored. Changing a returned string orphans
 * values that players have already saved, while renumbering the enumeration does not affect them.
 */
#include "game/settings/PrefKeys.h"

std::string PrefKeys::Name(Key key) {
  switch (key) {
    case Key::none: return "none";
    case Key::sim: return "sim";
    case Key::totalRockWin: return "totalRockWin";
    case Key::totalPaperWin: return "totalPaperWin";
    case Key::totalScissorsWin: return "totalScissorsWin";
    case Key::coin: return "coin";
    case Key::fpsBool: return "fpsBool";
    case Key::turningBool: return "turningBool";
    case Key::extraBool: return "extraBool";
    case Key::statisticsBool: return "statisticsBool";
    case Key::musicBool: return "musicBool";
    case Key::sfxBool: return "sfxBool";
    case Key::interstitialAdInt: return "interstitialAdInt";
    case Key::rewardedAdInt: return "rewardedAdInt";
    case Key::predictRightInt: return "predictRightInt";
    case Key::predictScoredInt: return "predictScoredInt";
    case Key::predictStreakInt: return "predictStreakInt";
    case Key::predictBestStreakInt: return "predictBestStreakInt";
    case Key::pauseAwayBool: return "pauseAwayBool";
    case Key::windowX: return "windowX";
    case Key::windowY: return "windowY";
    case Key::windowWidth: return "windowWidth";
    case Key::windowHeight: return "windowHeight";
    case Key::windowFullscreen: return "windowFullscreen";
    case Key::collectionName: return "collectionName";
  }
  // Reached only by a number cast to Key that matches no member, such as 50, which falls in the
  // gap between 18 and 120. All such values share this one text, so they would also share one
  // stored entry.
  return "?";
}
