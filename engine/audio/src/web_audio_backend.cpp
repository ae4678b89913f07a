/*
 * Plays the voice mix through an SDL audio device in the browser. SDL's callback pulls samples
 * from the mix, while the backend's methods change its voices. If no device can be opened, device_
 * stays empty and calls go to the silent backend instead.
 */
#include "engine/audio/web_audio_backend.h"

#include <SDL.h>

#include <string>

#include "engine/audio/device_audio.h"
#include "engine/audio/voice_mix.h"
#include "engine/core/log.h"

namespace engine {

struct WebAudioBackend::Device {
  explicit Device(MixSettings settings) : mix(settings) {}
  ~Device() {
    // Closing the device ends the callback, which must happen before the mix it reads is
    // destroyed.
    if (id) SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  VoiceMix mix;
  SDL_AudioDeviceID id = 0;
};

namespace {

void RenderInto(void* mix, Uint8* stream, int bytes) {
  // SDL counts bytes, the mix counts frames: 4096 bytes are 1024 mono floats.
  static_cast<VoiceMix*>(mix)->Render(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

WebAudioBackend::WebAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "), sound is off");
    return;
  }
  MixSettings settings;
  settings.sampleRate = AudioClip::kSampleRate;
  // On the heap, so the mix's address given to the callback stays valid when ownership moves to
  // device_.
  auto device = std::make_unique<Device>(settings);
  // Mono floats at the clips' rate, with no format changes allowed: SDL converts for the
  // browser's own rate, so the mix is written in exactly this format.
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = RenderInto;
  want.userdata = &device->mix;
  device->id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device->id) {
    Log::Warning(std::string("audio: cannot open the audio device (") + SDL_GetError() +
                 "), sound is off");
    // Leaving here destroys the local Device, whose destructor also shuts down the audio
    // subsystem.
    return;
  }
  // SDL opens devices paused; the callback may run from here on, so the mix must already be
  // complete.
  SDL_PauseAudioDevice(device->id, 0);
  device_ = std::move(device);
  Log::Info("audio: mixing in the browser, up to " + std::to_string(settings.maxVoices) +
            " voices, " + std::to_string(settings.maxEffects) + " effects at once");
}

WebAudioBackend::~WebAudioBackend() = default;

VoiceId WebAudioBackend::Start(const VoiceRequest& request) {
  return device_ ? device_->mix.Start(request) : silent_.Start(request);
}

void WebAudioBackend::Pause(VoiceId voice) {
  device_ ? device_->mix.Pause(voice) : silent_.Pause(voice);
}

void WebAudioBackend::Resume(VoiceId voice) {
  device_ ? device_->mix.Resume(voice) : silent_.Resume(voice);
}

void WebAudioBackend::Stop(VoiceId voice) {
  device_ ? device_->mix.Stop(voice) : silent_.Stop(voice);
}

void WebAudioBackend::SetGain(VoiceId voice, float gain) {
  device_ ? device_->mix.SetGain(voice, gain) : silent_.SetGain(voice, gain);
}

bool WebAudioBackend::IsActive(VoiceId voice) const {
  return device_ ? device_->mix.IsActive(voice) : silent_.IsActive(voice);
}

void WebAudioBackend::Update(float realDt) {
  // With a device, the callback moves the voices forward, so frame time is needed only for the
  // silent backend.
  if (!device_) silent_.Update(realDt);
}

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend() {
  return std::make_unique<WebAudioBackend>();
}

}  // namespace engine
