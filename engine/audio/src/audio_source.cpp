/*
 * Plays one main voice, started by Play, and a list of overlapping one-shots through the shared
 * back end. The core is held weakly and locked per call, so once the service is gone the calls
 * have no sound to act on. Tick, run by the core each frame and by SetVolume, forgets ended
 * voices, follows the main voice's time and passes changed gains on. Pausing covers the whole
 * source, so starting any sound first resumes everything.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "audio_core.h"

namespace engine {

AudioSource::AudioSource(std::weak_ptr<detail::AudioCore> core, AudioGroup group)
    : core_(std::move(core)), group_(group) {}

AudioSource::~AudioSource() {
  if (auto core = core_.lock()) StopAll(*core->backend);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  // A time step of 0 sends the new gain at once without moving the playing time.
  if (auto core = core_.lock()) Tick(*core->backend, core->mixer.Level(group_), 0);
}

void AudioSource::Play() {
  auto core = core_.lock();
  if (!core || !clip_) return;
  AudioBackend& backend = *core->backend;
  // Comes before the new voice: otherwise it would sound while paused_ is still set, and Pause
  // would then do nothing.
  Resume(backend);
  if (main_.id != 0) backend.Stop(main_.id);
  float gain = GainFor(core->mixer.Level(group_), 1);
  main_ = Voice{backend.Start(VoiceRequest{clip_, group_, loop_, false, gain}), 1, gain};
  // Clip and loop flag are kept as they were at the start, so Tick measures time against what is
  // sounding. playingClip_ is set whenever main_.id is not 0, and Tick relies on that.
  playingClip_ = main_.id != 0 ? clip_ : nullptr;
  playingLoop_ = loop_;
  time_ = 0;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  auto core = core_.lock();
  if (!core || !clip) return;
  AudioBackend& backend = *core->backend;
  Resume(backend);
  float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
  const float level = core->mixer.Level(group_);
  float gain = GainFor(level, scale);
  VoiceId id = backend.Start(VoiceRequest{std::move(clip), group_, false, true, gain});
  if (id == 0) return;
  oneShots_.push_back(Voice{id, scale, gain});
  // The new voice's gain may differ from what the last pass applied. If the level goes from A to
  // B, a one-shot starts, and the level returns to A before the next Tick, the remembered bits
  // match although this voice still has B's gain. Clearing the flag forces a pass.
  if (std::bit_cast<std::uint32_t>(level) != gainLevelBits_ ||
      std::bit_cast<std::uint32_t>(volume_) != gainVolumeBits_)
    gainsCurrent_ = false;
}

void AudioSource::Pause() {
  auto core = core_.lock();
  // An idle source does not become paused, since IsPlaying needs at least one active voice.
  if (!core || paused_ || !IsPlaying()) return;
  AudioBackend& backend = *core->backend;
  if (main_.id != 0) backend.Pause(main_.id);
  for (const Voice& v : OneShots()) backend.Pause(v.id);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (auto core = core_.lock()) Resume(*core->backend);
}

void AudioSource::Resume(AudioBackend& backend) {
  if (!paused_) return;
  if (main_.id != 0) backend.Resume(main_.id);
  for (const Voice& v : OneShots()) backend.Resume(v.id);
  paused_ = false;
}

void AudioSource::Stop() {
  if (auto core = core_.lock()) StopAll(*core->backend);
}

// Takes the back end as an argument so that Audio's destructor can use it too. The list and its
// two counters must be reset together, or firstOneShot_ would point past the end.
void AudioSource::StopAll(AudioBackend& backend) {
  if (main_.id != 0) backend.Stop(main_.id);
  for (const Voice& v : OneShots()) backend.Stop(v.id);
  main_ = Voice{};
  playingClip_ = nullptr;
  oneShots_.clear();
  firstOneShot_ = 0;
  keptAfterSweep_ = 0;
  paused_ = false;
  time_ = 0;
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  auto core = core_.lock();
  if (!core) return false;
  const AudioBackend& backend = *core->backend;
  if (main_.id != 0 && backend.IsActive(main_.id)) return true;
  const auto live = OneShots();
  return std::any_of(live.begin(), live.end(),
                     [&](const Voice& v) { return backend.IsActive(v.id); });
}

int AudioSource::ActiveOneShots() const {
  auto core = core_.lock();
  if (!core) return 0;
  const auto live = OneShots();
  return static_cast<int>(std::count_if(
      live.begin(), live.end(), [&](const Voice& v) { return core->backend->IsActive(v.id); }));
}

void AudioSource::Tick(AudioBackend& backend, float groupLevel, float realDt) {
  auto apply = [&](Voice& v) {
    float gain = GainFor(groupLevel, v.scale);
    // Compared with the gain last sent, not last computed, so tiny steps add up and are sent once
    // they pass the tolerance together.
    if (std::fabs(gain - v.appliedGain) > 1e-6f) {
      backend.SetGain(v.id, gain);
      v.appliedGain = gain;
    }
  };
  // Has to come before the time is advanced: an ended voice must not be given gains or counted
  // further.
  if (main_.id != 0 && !backend.IsActive(main_.id)) {
    main_ = Voice{};
    playingClip_ = nullptr;
    time_ = 0;
  }
  if (main_.id != 0) {
    apply(main_);
    if (!paused_) {
      float length = playingClip_->Length();
      time_ += realDt;
      // With a 2 s clip, 2.5 s wraps to 0.5 when looping and stays at 2 otherwise.
      time_ = playingLoop_ ? std::fmod(time_, length) : std::min(time_, length);
    }
  }
  ForgetEndedOneShots(backend);
  // Every gain worked out for this level and volume is already applied (or within the
  // tolerance of it): the pass would change nothing.
  const std::uint32_t levelBits = std::bit_cast<std::uint32_t>(groupLevel);
  const std::uint32_t volumeBits = std::bit_cast<std::uint32_t>(volume_);
  if (!(gainsCurrent_ && levelBits == gainLevelBits_ && volumeBits == gainVolumeBits_)) {
    for (Voice& v : OneShots()) apply(v);
    gainLevelBits_ = levelBits;
    gainVolumeBits_ = volumeBits;
    gainsCurrent_ = true;
  }
  // Nothing left to resume: a paused source whose voices were all stopped is simply idle.
  if (paused_ && main_.id == 0 && OneShots().empty()) paused_ = false;
}

// Moves firstOneShot_ past ended voices at the front, and erases only now and then so that the
// cost is spread over many frames.
void AudioSource::ForgetEndedOneShots(const AudioBackend& backend) {
  auto ended = [&](const Voice& v) { return !backend.IsActive(v.id); };
  // When none sounds, all go here; ended voices behind one that still sounds wait until the
  // list has doubled.
  while (firstOneShot_ < oneShots_.size() && ended(oneShots_[firstOneShot_])) ++firstOneShot_;
  auto cutFront = [&] {
    oneShots_.erase(oneShots_.begin(),
                    oneShots_.begin() + static_cast<std::ptrdiff_t>(firstOneShot_));
    firstOneShot_ = 0;
  };
  // With 10 entries the front is cut once 5 or more have been passed; an empty list also lands
  // here and erases nothing.
  if (2 * firstOneShot_ >= oneShots_.size()) cutFront();
  // The first sweep comes at 16 entries; if 100 survive one, the next waits for 216. The constant
  // keeps short lists from being swept every frame.
  if (OneShots().size() >= 2 * keptAfterSweep_ + 16) {
    cutFront();
    std::erase_if(oneShots_, ended);
    keptAfterSweep_ = oneShots_.size();
  }
}

}  // namespace engine
