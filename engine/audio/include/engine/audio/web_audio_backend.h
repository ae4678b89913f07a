#pragma once
// The browser's sound: SDL's audio device (Web Audio underneath) filled with our own mix
// (voice_mix.h: headroom, a limiter, a cap on overlapping effects), in floating point. Browsers
// hold a page's sound until the player first taps or presses a key; the page resumes it then.
// Without a device it says so in one line and from then on behaves like the recording back end.
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/recording_audio_backend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;
  WebAudioBackend(const WebAudioBackend&) = delete;
  WebAudioBackend& operator=(const WebAudioBackend&) = delete;

  VoiceId Start(const VoiceRequest& request) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsActive(VoiceId voice) const override;
  void Update(float realDt) override;
  bool HasDevice() const override { return device_ != nullptr; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
  RecordingAudioBackend silent_;
};

}  // namespace engine
