#pragma once
// Keys of the game's own stored values. A key string is always the member's name; the numbers
// are never stored.
#include <string>

class PrefKeys {
 public:
  PrefKeys() = delete;

  enum class Key {
    none = 0,  // an unset key field; never read or written
    sim = 1,
    totalRockWin = 2,
    totalPaperWin = 3,
    totalScissorsWin = 4,
    coin = 5,
    fpsBool = 6,
    turningBool = 7,
    extraBool = 8,
    statisticsBool = 9,
    musicBool = 10,
    sfxBool = 11,
    interstitialAdInt = 12,
    rewardedAdInt = 13,
    // The player's predictions of the winner: right guesses, scored rounds, streaks.
    predictRightInt = 14,
    predictScoredInt = 15,
    predictStreakInt = 16,
    predictBestStreakInt = 17,
    // Whether the game pauses while its window is in the background or minimised (on unless set).
    pauseAwayBool = 18,
    // The desktop window and the collection shown, remembered between runs.
    windowX = 120,
    windowY = 121,
    windowWidth = 122,
    windowHeight = 123,
    windowFullscreen = 124,
    collectionName = 125,
  };

  // The member's name, which is the store key ("?" for a value outside the enumeration).
  static std::string Name(Key key);
};
