#pragma once
// Private to engine/audio: what the service and its sources share.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"

namespace engine {
class AudioSource;

namespace detail {

struct AudioCore {
  AudioMixer mixer;
  std::unique_ptr<AudioBackend> backend;
  std::vector<std::weak_ptr<AudioSource>> sources;

  void Update(float realDt);
};

}  // namespace detail
}  // namespace engine
