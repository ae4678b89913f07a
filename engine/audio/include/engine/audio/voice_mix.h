#pragma once
// The mix that is heard: every voice summed in floating point with headroom, then a peak limiter,
// so no sample ever reaches full scale however many sounds overlap. Effects that overlap are
// capped in number: past the cap a new one-shot is dropped. Gain changes ramp over one buffer,
// so fades do not click. Safe to call from the game thread while the device thread renders.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct MixSettings {
  float headroom = 0.5f;        // gain of the sum before the limiter (-6 dB)
  float ceiling = 0.84f;        // the limiter's output never exceeds this (about -1.5 dBFS)
  float releaseSeconds = 0.2f;  // how fast the limiter lets go after a peak
  int maxEffects = 8;           // effect voices that may sound at once
  int maxVoices = 48;
  int sampleRate = 44100;
};

class VoiceMix {
 public:
  explicit VoiceMix(MixSettings settings = {});

  VoiceId Start(const VoiceRequest& request);  // 0: empty clip, or no room
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  void Stop(VoiceId voice);
  void SetGain(VoiceId voice, float gain);
  bool IsActive(VoiceId voice) const;
  std::size_t VoiceCount() const;
  bool Full() const { return static_cast<int>(VoiceCount()) >= settings_.maxVoices; }

  // Renders `frames` mono samples in [-ceiling, ceiling].
  void Render(float* out, int frames);
  void RenderS16(std::int16_t* out, int frames);

  const MixSettings& settings() const { return settings_; }

 private:
  struct Voice {
    VoiceId id = 0;
    AudioClipPtr clip;
    AudioGroup group = AudioGroup::Effects;
    std::size_t position = 0;
    bool loop = false;
    bool paused = false;
    float gain = 1;      // asked for
    float lastGain = 1;  // reached at the end of the last buffer
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;

  MixSettings settings_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<float> sum_;
  std::vector<float> floats_;
  VoiceId nextId_ = 1;
  float envelope_ = 1;  // the limiter's gain
  float release_ = 0;   // per-sample step of the envelope back towards 1
};

}  // namespace engine
