#pragma once
// A back end without a device: it keeps a list of what was played, paused, resumed and stopped
// and runs its own clock, advanced by Update, so voices end after their clip's length. Used by
// tests and headless runs, and by the SDL back end when no device can be opened.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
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

// The last events up to a limit, oldest first, in one block that is written over in a circle
// once full: a crowd records thousands of events a frame, and a list of nodes would take and give
// back memory for them all the time.
class AudioEventLog {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = AudioEvent;
    using difference_type = std::ptrdiff_t;
    using pointer = const AudioEvent*;
    using reference = const AudioEvent&;
    Iterator() = default;
    Iterator(const AudioEventLog* log, std::size_t k) : log_(log), k_(k) {}
    reference operator*() const { return (*log_)[k_]; }
    pointer operator->() const { return &(*log_)[k_]; }
    Iterator& operator++() {
      ++k_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++k_;
      return was;
    }
    bool operator==(const Iterator& o) const { return k_ == o.k_; }

   private:
    const AudioEventLog* log_ = nullptr;
    std::size_t k_ = 0;
  };

  std::size_t size() const { return ring_.size(); }
  bool empty() const { return ring_.empty(); }
  const AudioEvent& operator[](std::size_t k) const {
    const std::size_t at = first_ + k;
    return ring_[at < ring_.size() ? at : at - ring_.size()];
  }
  const AudioEvent& front() const { return (*this)[0]; }
  const AudioEvent& back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }
  void clear() {
    ring_.clear();
    first_ = 0;
  }
  // Adds the event; with `limit` events already kept it takes the oldest one's place, and says so.
  bool Push(AudioEvent event, std::size_t limit) {
    if (ring_.size() < limit) {
      // Room for them all at once: a ring that grew by doubling would copy its events and fault
      // its new pages in the middle of a frame (the pages are taken as they are first written).
      if (ring_.capacity() < limit) ring_.reserve(limit);
      ring_.push_back(std::move(event));
      return false;
    }
    ring_[first_] = std::move(event);
    if (++first_ == ring_.size()) first_ = 0;
    return true;
  }

 private:
  std::vector<AudioEvent> ring_;
  std::size_t first_ = 0;  // the oldest
};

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

  const AudioEventLog& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Events of that kind, optionally only those of one clip name.
  int Count(AudioEvent::Kind kind, std::string_view clip = {}) const;
  std::size_t DroppedEvents() const { return dropped_; }
  // The active voices in the order they started.
  std::vector<VoiceInfo> Voices() const;
  double Now() const { return now_; }

 private:
  struct Voice {
    AudioClipPtr clip;  // null once the voice is gone
    VoiceId id = 0;
    double elapsed = 0;  // seconds heard, for a voice outside the batches
    float level = 0;
    float length = 0;  // the clip's, seconds
    AudioGroup group = AudioGroup::Effects;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    bool stopped = false;  // stopped or ended: gone, its place kept for a while
    bool batched = false;  // its time is its batch's
  };
  // The voices that start between the same two updates, play once and have not been paused
  // hear exactly the same time: one count for all of them, and a batch is looked at only when
  // that count reaches the shortest clip still sounding in it.
  struct Batch {
    VoiceId first = 0, end = 0;  // its voices' ids lie in [first, end)
    double elapsed = 0;
    float nextEnd = 0;  // no batched voice of it ends before this length
    std::size_t live = 0;
  };
  // The voice of that id, null when it is not active.
  const Voice* Find(VoiceId voice) const;
  Voice* Find(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const RecordingAudioBackend*>(this)->Find(voice));
  }
  std::size_t PlaceOf(VoiceId voice) const;  // the first entry of voices_ with an id >= voice
  Batch* BatchOf(VoiceId voice);
  void Record(AudioEvent::Kind kind, const Voice& voice);
  void Drop(Voice& voice, Batch* batch);
  void CloseGaps();
  // Ends the batch's voices whose clip is over; the others set its next end.
  void EndVoicesOf(Batch& batch);
  VoiceInfo InfoOf(const Voice& voice, double elapsed) const;

  // In start order, which is the order of the ids: a crowd starts a sound per conversion, so
  // the list is searched by id, never rebuilt node by node.
  std::vector<Voice> voices_;
  std::size_t gone_ = 0;  // entries of voices_ that are gone
  mutable std::size_t lastFound_ = 0;
  // In id order; the last is still taking voices until the next update.
  std::vector<Batch> batches_;
  bool batchOpen_ = false;
  // The voices outside the batches (looping or paused once), in id order; gone ones are left
  // out at the next update.
  std::vector<VoiceId> solo_;
  std::vector<std::size_t> ending_;  // scratch for the update
  AudioEventLog events_;
  std::size_t dropped_ = 0;
  VoiceId nextId_ = 1;
  double now_ = 0;
};

}  // namespace engine
