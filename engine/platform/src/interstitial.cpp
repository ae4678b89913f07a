/*
 * Offers two ways to present an interstitial: one only counts and logs the calls, the other runs
 * the callback last handed to SetCard, or logs that there is none.
 */
#include "engine/platform/interstitial.h"

#include "engine/core/log.h"
#include "engine/core/service_slot.h"

namespace engine {

void RecordingInterstitial::Present() {
  ++presented_;
  Log::Info("interstitial | Present | recorded (" + std::to_string(presented_) + ")");
}

void CardInterstitial::SetCard(const Trackable& owner, std::function<void()> show) {
  // A later call replaces both callback and life token, so one card is held at a time.
  show_ = std::move(show);
  owner_ = owner.life();
}

void CardInterstitial::Present() {
  if (!hasCard()) {
    Log::Info("interstitial | Present | no card to show");
    return;
  }
  // A copy: showing the card may set a new one.
  auto show = show_;
  show();
}

Interstitial& InterstitialOf(Services& engine) {
  return ServiceOf<Interstitial, RecordingInterstitial>(engine);
}

void SetInterstitial(Services& engine, std::shared_ptr<Interstitial> service) {
  SetService(engine, std::move(service));
}

}  // namespace engine
