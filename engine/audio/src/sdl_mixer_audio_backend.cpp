#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/device_audio.h"
#include "engine/audio/voice_mix.h"
#include "engine/core/log.h"

namespace engine {

struct SdlMixerAudioBackend::Device {
  explicit Device(MixSettings settings) : mix(settings) {}
  ~Device() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  VoiceMix mix;
  bool warnedFull = false;
};

namespace {

// The device's one stream: our own mix, in place of SDL_mixer's channel mixing (which adds
// channels with clamping and so clips when many sounds overlap).
void RenderInto(void* device, Uint8* stream, int bytes) {
  auto* mix = static_cast<VoiceMix*>(device);
  mix->RenderS16(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

// Without a sound card and without a sound server, SDL's ALSA driver prints a page of errors of
// its own before giving up; then the silent driver is taken at once. SDL_AUDIODRIVER, when set,
// is left to decide.
bool InitAudioQuietly() {
  if (!SDL_getenv("SDL_AUDIODRIVER")) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool server = SDL_getenv("PULSE_SERVER") != nullptr;
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"))
      for (const char* socket : {"pulse/native", "pipewire-0"})
        server = server || fs::exists(fs::path(runtime) / socket, ec);
    bool card = false;
    if (std::ifstream cards("/proc/asound/cards"); cards) {
      std::string first;
      std::getline(cards, first);
      card = !first.empty() && first.find("no soundcards") == std::string::npos;
    }
    if (!card && !server) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() : SdlMixerAudioBackend(Options{}) {}

SdlMixerAudioBackend::SdlMixerAudioBackend(Options options) {
  if (!InitAudioQuietly()) {
    Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "), sound is off");
    return;
  }
  std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
  if (driver == "dummy") {
    Log::Info("audio: no sound card, sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Mono 16-bit at the clips' rate, with no format changes allowed: SDL converts for the
  // hardware, so the mix can be written in exactly this format.
  if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, options.bufferFrames, nullptr,
                          0) != 0) {
    Log::Warning(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                 "), sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(0);
  MixSettings settings;
  settings.maxVoices = std::max(1, options.channels);
  settings.sampleRate = AudioClip::kSampleRate;
  device_ = std::make_unique<Device>(settings);
  Mix_HookMusic(RenderInto, &device_->mix);
  Log::Info("audio: mixing on driver " + driver + ", up to " + std::to_string(settings.maxVoices) +
            " voices, " + std::to_string(settings.maxEffects) + " effects at once");
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;

VoiceId SdlMixerAudioBackend::Start(const VoiceRequest& request) {
  if (!device_) return silent_.Start(request);
  VoiceId id = device_->mix.Start(request);
  if (!id && request.clip && !request.clip->Empty() && device_->mix.Full() &&
      !device_->warnedFull) {
    Log::Warning("audio: all " + std::to_string(device_->mix.settings().maxVoices) +
                 " voices busy, extra sounds are dropped");
    device_->warnedFull = true;
  }
  return id;
}

void SdlMixerAudioBackend::Pause(VoiceId voice) {
  if (!device_) return silent_.Pause(voice);
  device_->mix.Pause(voice);
}

void SdlMixerAudioBackend::Resume(VoiceId voice) {
  if (!device_) return silent_.Resume(voice);
  device_->mix.Resume(voice);
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
  if (!device_) return silent_.Stop(voice);
  device_->mix.Stop(voice);
}

void SdlMixerAudioBackend::SetGain(VoiceId voice, float gain) {
  if (!device_) return silent_.SetGain(voice, gain);
  device_->mix.SetGain(voice, gain);
}

bool SdlMixerAudioBackend::IsActive(VoiceId voice) const {
  if (!device_) return silent_.IsActive(voice);
  return device_->mix.IsActive(voice);
}

void SdlMixerAudioBackend::Update(float realDt) {
  if (!device_) return silent_.Update(realDt);
}

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend() {
  return std::make_unique<SdlMixerAudioBackend>();
}

}  // namespace engine
