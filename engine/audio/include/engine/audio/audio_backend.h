#pragma once
// What an audio back end does: start, pause, resume and stop voices (one clip sounding once or
// in a loop) and set their gain. Sources and the mixer sit above it and work out each voice's
// effective gain (group level x source volume x one-shot scale).
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

// 0 never names a voice.
using VoiceId = std::uint64_t;

struct VoiceRequest {
  AudioClipPtr clip;
  AudioGroup group = AudioGroup::Effects;
  bool loop = false;
  bool oneShot = false;
  float gain = 1;  // effective gain, 0..1
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Returns 0 when the voice cannot start (empty clip, every channel busy).
  virtual VoiceId Start(const VoiceRequest& request) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  // True from Start until Stop or the natural end of a non-looping clip; a paused voice is active.
  virtual bool IsActive(VoiceId voice) const = 0;
  // Called once per frame with real seconds.
  virtual void Update(float realDt) = 0;
  // Called after each update once the sources have applied the frame's gains.
  virtual void AfterSources() {}
  // False when nothing is heard (recording back end, or no device could be opened).
  virtual bool HasDevice() const = 0;
};

}  // namespace engine
