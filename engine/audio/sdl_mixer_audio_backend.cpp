#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

int ChannelVolume(float gain) {
  float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlMixerAudioBackend::Device {
  struct Converted {
    AudioClipPtr clip;  // held so the key below stays the address of a live clip
    std::vector<std::int16_t> pcm;
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
  };
  std::unordered_map<const AudioClip*, Converted> chunks;
  std::vector<VoiceId> channelVoice;  // per channel: the voice on it, 0 when free
  std::unordered_map<VoiceId, int> voiceChannel;
  VoiceId nextId = 1;
  bool warnedFull = false;

  ~Device() {
    Mix_HaltChannel(-1);
    chunks.clear();  // chunks must go before the device closes
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end()) return it->second.chunk.get();
    Converted converted{clip, {}, nullptr};
    converted.pcm.reserve(clip->SampleCount());
    for (float s : clip->Samples()) {
      converted.pcm.push_back(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
    }
    // QuickLoad_RAW keeps pointing at our buffer and does not free it.
    converted.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted.pcm.data()),
                                            static_cast<Uint32>(converted.pcm.size() * 2)));
    if (!converted.chunk) {
      Log::Warning("audio: cannot convert clip '" + clip->Name() + "': " + Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* chunk = converted.chunk.get();
    chunks.emplace(clip.get(), std::move(converted));
    return chunk;
  }

  int ChannelOf(VoiceId voice) const {
    auto it = voiceChannel.find(voice);
    return it == voiceChannel.end() ? -1 : it->second;
  }

  void Release(int channel) {
    voiceChannel.erase(channelVoice[static_cast<std::size_t>(channel)]);
    channelVoice[static_cast<std::size_t>(channel)] = 0;
  }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() : SdlMixerAudioBackend(Options{}) {}

SdlMixerAudioBackend::SdlMixerAudioBackend(Options options) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "), sound is off");
    return;
  }
  // Mono 16-bit at the clips' rate, with no format changes allowed: SDL converts for the
  // hardware, so chunks can be built in exactly this format.
  if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, options.bufferFrames, nullptr,
                          0) != 0) {
    Log::Warning(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                 "), sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int channels = std::max(1, options.channels);
  Mix_AllocateChannels(channels);
  device_ = std::make_unique<Device>();
  device_->channelVoice.assign(static_cast<std::size_t>(channels), 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("audio: SDL_mixer on driver ") + (driver ? driver : "?") + ", " +
            std::to_string(channels) + " channels");
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;

VoiceId SdlMixerAudioBackend::Start(const VoiceRequest& request) {
  if (!device_) return silent_.Start(request);
  if (!request.clip || request.clip->Empty()) return 0;
  Device& d = *device_;
  Update(0);  // frees channels whose clip ended since the last frame
  auto free = std::find(d.channelVoice.begin(), d.channelVoice.end(), VoiceId{0});
  if (free == d.channelVoice.end()) {
    if (!d.warnedFull) {
      Log::Warning("audio: all " + std::to_string(d.channelVoice.size()) +
                   " channels busy, extra sounds are dropped");
      d.warnedFull = true;
    }
    return 0;
  }
  Mix_Chunk* chunk = d.ChunkFor(request.clip);
  if (!chunk) return 0;
  int channel = static_cast<int>(free - d.channelVoice.begin());
  Mix_Volume(channel, ChannelVolume(request.gain));
  if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
    Log::Warning("audio: cannot play '" + request.clip->Name() + "': " + Mix_GetError());
    return 0;
  }
  VoiceId id = d.nextId++;
  *free = id;
  d.voiceChannel[id] = channel;
  return id;
}

void SdlMixerAudioBackend::Pause(VoiceId voice) {
  if (!device_) return silent_.Pause(voice);
  if (int ch = device_->ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioBackend::Resume(VoiceId voice) {
  if (!device_) return silent_.Resume(voice);
  if (int ch = device_->ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
  if (!device_) return silent_.Stop(voice);
  if (int ch = device_->ChannelOf(voice); ch >= 0) {
    Mix_HaltChannel(ch);
    device_->Release(ch);
  }
}

void SdlMixerAudioBackend::SetGain(VoiceId voice, float gain) {
  if (!device_) return silent_.SetGain(voice, gain);
  if (int ch = device_->ChannelOf(voice); ch >= 0) Mix_Volume(ch, ChannelVolume(gain));
}

bool SdlMixerAudioBackend::IsActive(VoiceId voice) const {
  if (!device_) return silent_.IsActive(voice);
  int ch = device_->ChannelOf(voice);
  // A paused channel still counts as playing for SDL_mixer.
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerAudioBackend::Update(float realDt) {
  if (!device_) return silent_.Update(realDt);
  // A channel is handed out again only after we have seen it finish, so a voice id never
  // ends up naming someone else's sound.
  for (std::size_t ch = 0; ch < device_->channelVoice.size(); ++ch) {
    if (device_->channelVoice[ch] != 0 && Mix_Playing(static_cast<int>(ch)) == 0) {
      device_->Release(static_cast<int>(ch));
    }
  }
}

}  // namespace engine
