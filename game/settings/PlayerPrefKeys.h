#pragma once
// Keys of the sound switches and a few player records. A key string is the member's name.
#include <string>

class PlayerPrefKeys {
 public:
  PlayerPrefKeys() = delete;

  enum class Key {
    musicBool = 0,  // 1 = music switched off
    sfxBool = 1,    // 1 = sound effects switched off
    score = 2,
    sessionTimeInt = 3,
    sessionClicksInt = 4,
    bestSessionTimeInt = 5,
    interstitialAdInt = 6,
    rewardedAdInt = 7,
    screenOfDeath = 8,
  };

  // The member's name, which is the store key ("?" for a value outside the enumeration).
  static std::string Name(Key key);
};
