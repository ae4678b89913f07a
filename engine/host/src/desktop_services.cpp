/*
 * Supplies the desktop versions of three platform services and sets them on an engine in one call.
 * Each is handed over as a shared pointer.
 */
#include "engine/host/desktop_services.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/host/window.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/interstitial.h"
#include "engine/platform/screen_sleep.h"

namespace engine {
namespace {

class SdlAddressOpener : public AddressOpener {
 protected:
  bool Launch(const std::string& address) override {
    // SDL returns 0 once a handler was launched, which does not prove that the address opened.
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    Log::Warning(std::string("address | Launch | ") + SDL_GetError());
    return false;
  }
};

class SdlScreenSleep : public ScreenSleep {
 public:
  // The length of the timeout is not used: anything but kNeverSleep lets the screen sleep.
  void SetSleepTimeout(int timeout) override { Window::SetScreenSaver(timeout != kNeverSleep); }
};

}  // namespace

void InstallDesktopServices(Services& engine) {
  SetInterstitial(engine, std::make_shared<CardInterstitial>());
  SetAddressOpener(engine, std::make_shared<SdlAddressOpener>());
  SetScreenSleep(engine, std::make_shared<SdlScreenSleep>());
}

}  // namespace engine
