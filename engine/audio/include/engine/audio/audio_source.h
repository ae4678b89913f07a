#pragma once
// A sound source in one mixer group: a main clip (Play, optional loop) and any number of
// overlapping one-shots. Made by Audio::CreateSource; a source that outlives its Audio service
// does nothing. Destroying a source stops what it plays.
//
// Pause, UnPause and Stop act on everything the source plays. Play and PlayOneShot on a
// paused source unpause it first, so a source is either paused as a whole or not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

namespace detail {
struct AudioCore;
}

class AudioSource {
 public:
  AudioSource(std::weak_ptr<detail::AudioCore> core, AudioGroup group);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  AudioGroup Group() const { return group_; }

  // Clip and loop take effect at the next Play; what sounds now goes on.
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  const AudioClipPtr& Clip() const { return clip_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }
  // 0..1, applies at once to everything the source plays.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  // Plays the clip from its start, cutting the main clip if it still sounds. No clip: nothing.
  void Play();
  void Pause();
  void UnPause();
  // Stops the main clip and every one-shot.
  void Stop();
  // Plays the clip once beside whatever the source already plays. An empty pointer is ignored.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);

  // True while the main clip or a one-shot sounds and the source is not paused.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // Seconds into the main clip (0 when it does not sound).
  float Time() const { return time_; }
  int ActiveOneShots() const;

 private:
  friend struct detail::AudioCore;
  friend class Audio;
  struct Voice {
    VoiceId id = 0;
    float scale = 1;
    float appliedGain = 0;
  };
  // Once per frame: forgets ended voices, advances the clip time, applies the group level.
  void Tick(AudioBackend& backend, float groupLevel, float realDt);
  void ForgetEndedOneShots(const AudioBackend& backend);
  void StopAll(AudioBackend& backend);
  void Resume(AudioBackend& backend);
  float GainFor(float groupLevel, float scale) const { return groupLevel * volume_ * scale; }

  std::weak_ptr<detail::AudioCore> core_;
  AudioGroup group_;
  AudioClipPtr clip_;
  AudioClipPtr playingClip_;
  bool loop_ = false;
  bool playingLoop_ = false;
  float volume_ = 1;
  bool paused_ = false;
  Voice main_;
  float time_ = 0;
  // In start order from firstOneShot_ on. Ended ones are forgotten from the front as they end
  // and all at once when the list has doubled since: a crowd keeps thousands sounding, and asking
  // after every one of them every frame would cost more than the sounds. Asking an ended voice
  // anything is harmless. The forgotten front is cut off once it is half the block, so that a
  // crowd's stream of sounds reuses one block.
  std::vector<Voice> oneShots_;
  std::size_t firstOneShot_ = 0;
  std::span<Voice> OneShots() {
    return {oneShots_.data() + firstOneShot_, oneShots_.size() - firstOneShot_};
  }
  std::span<const Voice> OneShots() const {
    return {oneShots_.data() + firstOneShot_, oneShots_.size() - firstOneShot_};
  }
  std::size_t keptAfterSweep_ = 0;
  // The group level and volume every one-shot's gain was last worked out for, while that holds
  // for all of them: a frame with the same two changes none of their gains.
  std::uint32_t gainLevelBits_ = 0;
  std::uint32_t gainVolumeBits_ = 0;
  bool gainsCurrent_ = false;
};

}  // namespace engine
