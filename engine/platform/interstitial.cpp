/*
 * Fills the engine's interstitial slot, by default with a service that counts and logs presents,
 * while the card variant runs a callback supplied along with an owner.
 */
#include "engine/platform/interstitial.h"

#include "engine/core/log.h"
#include "engine/platform/service_slot.h"

namespace engine {
namespace {
constexpr const char* kKey = "engine.platform.interstitial";
}

void RecordingInterstitial::Present() {
  ++presented_;
  Log::Info("interstitial | Present | recorded (" + std::to_string(presented_) + ")");
}

void CardInterstitial::SetCard(const Trackable& owner, std::function<void()> show) {
  show_ = std::move(show);
  // Keeps the owner's life token, so hasCard() can tell that the callback has outlived the object
  // it was set for.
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

Interstitial& InterstitialOf(Engine& engine) {
  return platform_detail::ServiceOf<Interstitial, RecordingInterstitial>(engine, kKey);
}

void SetInterstitial(Engine& engine, std::shared_ptr<Interstitial> service) {
  platform_detail::SetService(engine, kKey, std::move(service));
}

}  // namespace engine
