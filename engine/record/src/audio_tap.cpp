/*
 * Keeps a second, silent copy of the sound that is heard, so that it can be recorded. Each call
 * goes to the real backend first and is then repeated on the private mix, with voices_ linking the
 * heard voice's id to the mix's own. Update turns elapsed time into a debt of samples, and
 * AfterSources pays it by rendering whole samples.
 */
#include "engine/record/audio_tap.h"

#include <cmath>

namespace engine {

AudioTap::AudioTap(std::unique_ptr<AudioBackend> heard, MixSettings settings)
    : heard_(std::move(heard)), mix_(settings) {}

VoiceId AudioTap::Start(const VoiceRequest& request) {
  VoiceId id = heard_->Start(request);
  if (id) voices_[id] = mix_.Start(request);
  return id;
}

void AudioTap::Pause(VoiceId voice) {
  heard_->Pause(voice);
  if (auto it = voices_.find(voice); it != voices_.end()) mix_.Pause(it->second);
}

void AudioTap::Resume(VoiceId voice) {
  heard_->Resume(voice);
  if (auto it = voices_.find(voice); it != voices_.end()) mix_.Resume(it->second);
}

void AudioTap::Stop(VoiceId voice) {
  heard_->Stop(voice);
  if (auto it = voices_.find(voice); it != voices_.end()) {
    mix_.Stop(it->second);
    voices_.erase(it);
  }
}

void AudioTap::SetGain(VoiceId voice, float gain) {
  heard_->SetGain(voice, gain);
  if (auto it = voices_.find(voice); it != voices_.end()) mix_.SetGain(it->second, gain);
}

void AudioTap::Update(float realDt) {
  heard_->Update(realDt);
  if (std::isfinite(realDt) && realDt > 0)
    owed_ += static_cast<double>(realDt) * mix_.settings().sampleRate;
}

void AudioTap::AfterSources() {
  heard_->AfterSources();
  // The fraction stays owed: 333.4 renders 333 and carries 0.4. The 1e-6 lets 734.9999995 count as
  // 735, and the max then stops the debt going negative.
  const int due = static_cast<int>(std::floor(owed_ + 1e-6));
  owed_ = std::max(0.0, owed_ - due);
  if (due > 0) {
    // Rendering goes on when nothing is captured, so the mix's voices keep moving; that block is
    // then dropped.
    const std::size_t at = capturing_ ? samples_.size() : 0;
    samples_.resize(at + static_cast<std::size_t>(due));
    mix_.Render(samples_.data() + at, due);
    if (!capturing_) samples_.clear();
  }
  // Voices the mix has finished (or never took) are forgotten once the heard ones end too.
  std::erase_if(voices_, [&](const auto& entry) {
    return !heard_->IsActive(entry.first) && (!entry.second || !mix_.IsActive(entry.second));
  });
}

void AudioTap::SetCapturing(bool on) {
  capturing_ = on;
  samples_.clear();
}

std::vector<float> AudioTap::TakeSamples() {
  std::vector<float> out;
  out.swap(samples_);
  return out;
}

}  // namespace engine
