/*
 * Raises a stored counter on each try and, once it has reached the limit, presents the advert and
 * stores 0 instead.
 */
#include "game/store/AD.h"

#include "game/diagnostics/L.h"
#include "game/settings/Pref.h"
#include "game/simulation/ManGame.h"

void AD::Start() {
  TryAd();
  if (ManGame::i) ManGame::i->onGameStart.Subscribe(*this, [this] { TryAd(); });
}

void AD::TryAd() {
  int n = Pref::GetInt(adTimesPrefs);
  L::O("adTime = " + std::to_string(n));
  // With a limit of 3, tries that read 0, 1 and 2 only count; the fourth reads 3 and presents.
  if (n < timesForShowInterstitial) {
    Pref::SetInt(adTimesPrefs, n + 1);
    return;
  }
  Pref::SetInt(adTimesPrefs, 0);
  if (interstitialAdObject) interstitialAdObject->Present();
}

void AD::ShowInterstitial() {
  if (interstitialAdObject) interstitialAdObject->Present();
}
