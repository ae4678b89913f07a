#pragma once
// The sound of a recording: a back end that passes every request on to the back end that is
// heard (or the silent one, headless) and plays the same voices, at the same gains, through a
// mix of its own (the same headroom, limiter and cap on overlapping effects), stepped by the
// game's frames instead of a sound card. So a video has the mix the player hears, music and
// effects with their switches, also without a device. While nobody takes the samples the mix
// still runs, so a recording started later joins the music where it is.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_mix.h"

namespace engine {

class AudioTap : public AudioBackend {
 public:
  explicit AudioTap(std::unique_ptr<AudioBackend> heard, MixSettings settings = {});

  VoiceId Start(const VoiceRequest& request) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsActive(VoiceId voice) const override { return heard_->IsActive(voice); }
  void Update(float realDt) override;
  // Mixes the samples of the last update's `realDt` seconds (the fraction left over carries on),
  // with the gains the sources set in it, and keeps them while capturing.
  void AfterSources() override;
  bool HasDevice() const override { return heard_->HasDevice(); }

  AudioBackend& heard() { return *heard_; }
  // While on, the samples mixed since the last TakeSamples are kept for it.
  void SetCapturing(bool on);
  std::vector<float> TakeSamples();

 private:
  std::unique_ptr<AudioBackend> heard_;
  VoiceMix mix_;
  std::unordered_map<VoiceId, VoiceId> voices_;  // the heard back end's id -> the mix's
  std::vector<float> samples_;
  double owed_ = 0;  // samples due, not yet mixed
  bool capturing_ = false;
};

}  // namespace engine
