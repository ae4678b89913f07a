// The small platform records: app identity, the sleep switch's slot and player presence.
#include "engine/core/service_slot.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/player_presence.h"
#include "engine/platform/screen_sleep.h"

namespace engine {
namespace {

// Both flags share one record per engine, reached through ServiceOf, so setting one leaves the
// other alone. They start true: a caller that asks before any setter has run is told the player is
// there and the window is in view.
struct Presence {
  bool present = true;
  bool windowInView = true;
};

}  // namespace

// Returns a mutable reference, so callers edit the identity record in place.
AppIdentity& AppIdentityOf(Services& engine) { return ServiceOf<AppIdentity, AppIdentity>(engine); }

ScreenSleep& ScreenSleepOf(Services& engine) {
  return ServiceOf<ScreenSleep, RecordingScreenSleep>(engine);
}

void SetScreenSleep(Services& engine, std::shared_ptr<ScreenSleep> service) {
  SetService(engine, std::move(service));
}

bool PlayerPresent(Services& engine) { return ServiceOf<Presence, Presence>(engine).present; }

void SetPlayerPresent(Services& engine, bool present) {
  ServiceOf<Presence, Presence>(engine).present = present;
}

bool WindowInView(Services& engine) { return ServiceOf<Presence, Presence>(engine).windowInView; }

void SetWindowInView(Services& engine, bool inView) {
  ServiceOf<Presence, Presence>(engine).windowInView = inView;
}

}  // namespace engine
