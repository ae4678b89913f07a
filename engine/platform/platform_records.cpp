// The small platform records: app identity, the sleep switch's slot and player presence.
#include "engine/platform/app_identity.h"
#include "engine/platform/player_presence.h"
#include "engine/platform/screen_sleep.h"
#include "engine/platform/service_slot.h"

namespace engine {
namespace {

// Both flags start true, so a run in which no host sets either one behaves as if a player were
// watching the window.
struct Presence {
  bool present = true;
  bool windowInView = true;
};

// The getter and the setter of a service have to pass the same key, or what was set would not be
// found again.
constexpr const char* kIdentity = "engine.platform.identity";
constexpr const char* kSleep = "engine.platform.screenSleep";
constexpr const char* kPresence = "engine.platform.playerPresence";

}  // namespace

AppIdentity& AppIdentityOf(Engine& engine) {
  return platform_detail::ServiceOf<AppIdentity, AppIdentity>(engine, kIdentity);
}

ScreenSleep& ScreenSleepOf(Engine& engine) {
  return platform_detail::ServiceOf<ScreenSleep, RecordingScreenSleep>(engine, kSleep);
}

void SetScreenSleep(Engine& engine, std::shared_ptr<ScreenSleep> service) {
  // A null service empties the slot, and the next ScreenSleepOf fills it with a new
  // RecordingScreenSleep.
  platform_detail::SetService(engine, kSleep, std::move(service));
}

bool PlayerPresent(Engine& engine) {
  return platform_detail::ServiceOf<Presence, Presence>(engine, kPresence).present;
}

void SetPlayerPresent(Engine& engine, bool present) {
  // A set that comes before any read creates the record first, with the other flag at its default.
  platform_detail::ServiceOf<Presence, Presence>(engine, kPresence).present = present;
}

bool WindowInView(Engine& engine) {
  return platform_detail::ServiceOf<Presence, Presence>(engine, kPresence).windowInView;
}

void SetWindowInView(Engine& engine, bool inView) {
  platform_detail::ServiceOf<Presence, Presence>(engine, kPresence).windowInView = inView;
}

}  // namespace engine
