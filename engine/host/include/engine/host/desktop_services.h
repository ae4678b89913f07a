#pragma once
// The desktop's platform services: the interstitial shows the scene's own card, addresses open
// with SDL_OpenURL (the desktop's handler program, started without a shell), and the sleep
// switch is SDL's screen saver.
namespace engine {

class Services;

void InstallDesktopServices(Services& engine);

}  // namespace engine
