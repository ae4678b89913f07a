/*
 * Takes over a clip's samples and forces each into [-1, 1], with one warning for the whole clip.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
  std::size_t fixed = 0;
  for (float& s : samples_) {
    // Tested first because NaN would pass both range checks below; infinities also become silence,
    // not full scale.
    if (!std::isfinite(s)) {
      s = 0;
      ++fixed;
    } else if (s > 1 || s < -1) {
      s = s > 1 ? 1.0f : -1.0f;
      ++fixed;
    }
  }
  if (fixed > 0) {
    Log::Warning("audio clip '" + name_ + "': " + std::to_string(fixed) +
                 " samples outside [-1, 1] or not finite were clamped");
  }
}

}  // namespace engine
