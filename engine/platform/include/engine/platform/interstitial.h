#pragma once
// Full-screen interstitial adverts. The game only ever asks to present one now; whether one is
// ready, how it is shown and how it closes are the service's business, and nothing is reported
// back. A desktop build has no advertising network: its service shows a card that the scene
// provides (the engine knows nothing of what is on it). Headless runs and tests record.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"

namespace engine {

class Services;

class Interstitial : public Trackable {
 public:
  virtual void Present() = 0;
};

// Counts and logs every present and returns at once: nothing waits for a player.
class RecordingInterstitial : public Interstitial {
 public:
  void Present() override;
  int presented() const { return presented_; }

 private:
  int presented_ = 0;
};

// Shows the card set by the loaded scene. The card is owned by a scene component: once that is
// gone (a reload), presents are logged and skipped until the new scene sets its own.
class CardInterstitial : public Interstitial {
 public:
  void SetCard(const Trackable& owner, std::function<void()> show);
  void Present() override;
  bool hasCard() const { return show_ && owner_ && owner_->alive(); }

 private:
  std::function<void()> show_;
  LifeToken owner_;
};

// The engine's interstitial service; a recording one until a host sets another.
Interstitial& InterstitialOf(Services& engine);
void SetInterstitial(Services& engine, std::shared_ptr<Interstitial> service);

}  // namespace engine
