#pragma once
// The audio service: owns the mixer and the back end and makes sources. The engine calls
// Update once per frame with real (unscaled) seconds, so fades and music go on while the
// game's time is paused.
#include <cstddef>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

namespace engine {

class Audio {
 public:
  // A null back end is replaced by a RecordingAudioBackend.
  explicit Audio(std::unique_ptr<AudioBackend> backend);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  AudioMixer& Mixer();
  const AudioMixer& Mixer() const;
  AudioBackend& Backend();

  std::shared_ptr<AudioSource> CreateSource(AudioGroup group);
  // Sources still alive.
  std::size_t SourceCount() const;

  // Advances transitions and the back end, ends sources whose clip is over and applies the
  // group levels to every voice.
  void Update(float realDt);

 private:
  std::shared_ptr<detail::AudioCore> core_;
};

}  // namespace engine
