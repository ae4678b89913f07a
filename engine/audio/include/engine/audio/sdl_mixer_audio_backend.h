#pragma once
// The back end that is heard: SDL_mixer opens the default audio device and our own mix
// (voice_mix.h: headroom, a limiter, a cap on overlapping effects) fills its stream. Without a
// sound card it says so in one line and from then on behaves like the recording back end, silently.
// Only one instance should exist at a time (SDL_mixer has one device).
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/recording_audio_backend.h"

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
 public:
  struct Options {
    int channels = 48;        // voices that can sound at once; more are dropped
    int bufferFrames = 1024;  // device buffer, samples
  };
  SdlMixerAudioBackend();
  explicit SdlMixerAudioBackend(Options options);
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  VoiceId Start(const VoiceRequest& request) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsActive(VoiceId voice) const override;
  void Update(float realDt) override;
  bool HasDevice() const override { return device_ != nullptr; }

  // What was asked of the back end while silent; empty when a device is open.
  const RecordingAudioBackend& Silent() const { return silent_; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
  RecordingAudioBackend silent_;
};

}  // namespace engine
