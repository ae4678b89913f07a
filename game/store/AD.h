#pragma once
// Interstitial pacing: a stored counter of round starts, and an advert each time it has reached
// timesForShowInterstitial, after which it counts from zero again. The counter survives runs of
// the app, so the pace goes on where the last run stopped.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/interstitial.h"

class AD : public engine::Component {
 public:
  engine::Ref<engine::Interstitial> interstitialAdObject;
  int timesForShowInterstitial = 0;
  std::string adTimesPrefs = "adTime";

  // Counts the load once, then every round start.
  void Start() override;
  // Presents an interstitial now; the counter is left as it is.
  void ShowInterstitial();

 private:
  void TryAd();
};
