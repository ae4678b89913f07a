#pragma once
// A back end without a device: it keeps a list of what was played, paused, resumed and stopped
// and runs its own clock, advanced by Update, so voices end after their clip's length. Used by
// tests and headless runs, and by the SDL back end when no device can be opened.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioEvent {
  enum class Kind { Play, PlayOneShot, Pause, Resume, Stop, End };
  Kind kind = Kind::Play;
  VoiceId voice = 0;
  std::string clip;
  AudioGroup group = AudioGroup::Effects;
  float level = 0;  // the voice's effective gain when the event happened
  bool loop = false;
  double time = 0;  // the back end's clock, seconds
};

std::string_view AudioEventKindName(AudioEvent::Kind kind);

class RecordingAudioBackend : public AudioBackend {
 public:
  // The oldest events are dropped past this many, so endless headless runs stay bounded.
  static constexpr std::size_t kMaxEvents = 10000;

  struct VoiceInfo {
    VoiceId id = 0;
    std::string clip;
    AudioGroup group = AudioGroup::Effects;
    float level = 0;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    double elapsed = 0;  // seconds heard so far (looping voices keep counting)
  };

  VoiceId Start(const VoiceRequest& request) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsActive(VoiceId voice) const override { return Find(voice) != nullptr; }
  void Update(float realDt) override;
  bool HasDevice() const override { return false; }

  const std::deque<AudioEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Events of that kind, optionally only those of one clip name.
  int Count(AudioEvent::Kind kind, std::string_view clip = {}) const;
  std::size_t DroppedEvents() const { return dropped_; }
  // The active voices in the order they started.
  std::vector<VoiceInfo> Voices() const;
  double Now() const { return now_; }

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceInfo info;
    bool stopped = false;  // stopped or ended: gone, its place kept for a while
  };
  // The voice of that id, null when it is not active.
  const Voice* Find(VoiceId voice) const;
  Voice* Find(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const RecordingAudioBackend*>(this)->Find(voice));
  }
  void Record(AudioEvent::Kind kind, const Voice& voice);
  void Drop(Voice& voice);
  void CloseGaps();

  // In start order, which is the order of the ids: a crowd starts a sound per conversion, so
  // the list is walked once a frame and searched by id, never rebuilt node by node.
  std::vector<Voice> voices_;
  std::size_t gone_ = 0;  // entries of voices_ that are gone
  mutable std::size_t lastFound_ = 0;
  std::deque<AudioEvent> events_;
  std::size_t dropped_ = 0;
  VoiceId nextId_ = 1;
  double now_ = 0;
};

}  // namespace engine
