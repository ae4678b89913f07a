/*
 * Ties the mixer, the back end and the sources together in one shared core and drives them once
 * per Update. The core holds its sources weakly and they hold it weakly in turn, so callers decide
 * how long a source lives and neither side keeps the other alive.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "audio_core.h"
#include "engine/audio/recording_audio_backend.h"

namespace engine {

namespace detail {

// The order matters: fades move first so sources see this frame's level, then the back end ends
// voices so that Tick finds them inactive. A bad time step counts as 0, which still lets gains be
// applied.
void AudioCore::Update(float realDt) {
  if (!std::isfinite(realDt) || realDt < 0) realDt = 0;
  mixer.Update(realDt);
  backend->Update(realDt);
  std::erase_if(sources, [](const std::weak_ptr<AudioSource>& s) { return s.expired(); });
  for (const auto& weak : sources) {
    if (auto source = weak.lock()) source->Tick(*backend, mixer.Level(source->Group()), realDt);
  }
  backend->AfterSources();
}

}  // namespace detail

Audio::Audio(std::unique_ptr<AudioBackend> backend) : core_(std::make_shared<detail::AudioCore>()) {
  core_->backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

Audio::~Audio() {
  // Sources held elsewhere go quiet: their weak link to the core expires here.
  for (const auto& weak : core_->sources) {
    if (auto source = weak.lock()) source->StopAll(*core_->backend);
  }
}

AudioMixer& Audio::Mixer() { return core_->mixer; }
const AudioMixer& Audio::Mixer() const { return core_->mixer; }
AudioBackend& Audio::Backend() { return *core_->backend; }

std::shared_ptr<AudioSource> Audio::CreateSource(AudioGroup group) {
  auto source = std::make_shared<AudioSource>(core_, group);
  core_->sources.push_back(source);
  return source;
}

// Expired entries stay in the list until the next Update, so they are left out here.
std::size_t Audio::SourceCount() const {
  return static_cast<std::size_t>(std::count_if(core_->sources.begin(), core_->sources.end(),
                                                [](const auto& s) { return !s.expired(); }));
}

void Audio::Update(float realDt) { core_->Update(realDt); }

}  // namespace engine
