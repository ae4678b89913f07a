#pragma once
// The back end that is heard on this platform: SDL_mixer's device on the desktop, SDL's Web Audio
// device in the browser. Each platform's back end file defines it.
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend();

}  // namespace engine
