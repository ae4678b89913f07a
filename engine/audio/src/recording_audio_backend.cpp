/*
 * Logs voice events and runs voice time without a device, sharing clocks to keep large crowds of
 * sounds cheap. Non-looping voices started between two effective Updates form a batch with one
 * elapsed time and the earliest length at which one may end, so Update looks at single voices only
 * in batches that are due. Looping voices, and those that were ever paused, are listed in solo_
 * and count their own time. Voices, batches and solo_ are all kept in id order, which the searches
 * and forward walks depend on.
 */
#include "engine/audio/recording_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::string_view AudioEventKindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play: return "Play";
    case AudioEvent::Kind::PlayOneShot: return "PlayOneShot";
    case AudioEvent::Kind::Pause: return "Pause";
    case AudioEvent::Kind::Resume: return "Resume";
    case AudioEvent::Kind::Stop: return "Stop";
    case AudioEvent::Kind::End: return "End";
  }
  return "?";
}

VoiceId RecordingAudioBackend::Start(const VoiceRequest& request) {
  if (!request.clip || request.clip->Empty()) return 0;
  Voice voice;
  voice.clip = request.clip;
  voice.id = nextId_++;
  voice.level = std::clamp(request.gain, 0.0f, 1.0f);
  voice.length = request.clip->Length();
  voice.group = request.group;
  voice.loop = request.loop;
  voice.oneShot = request.oneShot;
  voice.batched = !request.loop;
  Record(request.oneShot ? AudioEvent::Kind::PlayOneShot : AudioEvent::Kind::Play, voice);
  if (voice.batched) {
    if (!batchOpen_ || batches_.empty()) {
      // Starts as an empty range with no live voices; the lines after this block count the voice
      // in.
      batches_.push_back(Batch{voice.id, voice.id, 0, voice.length, 0});
      batchOpen_ = true;
    }
    Batch& batch = batches_.back();
    // The range may also cover looping voices. Starting a clip, a loop and a clip as 5, 6 and 7
    // gives the range 5 to 8 with 6 outside the batch, so walks over a range must check batched.
    batch.end = voice.id + 1;
    batch.nextEnd = std::min(batch.nextEnd, voice.length);
    ++batch.live;
  } else {
    solo_.push_back(voice.id);
  }
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

// Gives the first place whose id is not smaller, so it still works as a starting point when that
// voice has been erased.
std::size_t RecordingAudioBackend::PlaceOf(VoiceId voice) const {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                             [](const Voice& v, VoiceId id) { return v.id < id; });
  return static_cast<std::size_t>(it - voices_.begin());
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) const {
  // Sources ask about their voices in start order: the entry after the last one found is the
  // usual answer.
  std::size_t at = lastFound_;
  if (!(at < voices_.size() && voices_[at].id == voice) &&
      !(++at < voices_.size() && voices_[at].id == voice)) {
    at = PlaceOf(voice);
    if (at == voices_.size() || voices_[at].id != voice) return nullptr;
  }
  lastFound_ = at;
  return voices_[at].stopped ? nullptr : &voices_[at];
}

// The last batch starting at or before the id is the only candidate. With ranges 1 to 4 and 6 to
// 9, id 7 finds the second, while 5 falls past the end of the first and gives null. The pointer
// lasts only until batches_ changes.
RecordingAudioBackend::Batch* RecordingAudioBackend::BatchOf(VoiceId voice) {
  auto it = std::upper_bound(batches_.begin(), batches_.end(), voice,
                             [](VoiceId id, const Batch& b) { return id < b.first; });
  if (it == batches_.begin()) return nullptr;
  --it;
  return voice < it->end ? &*it : nullptr;
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->paused) return;
  if (v->batched) {
    // From now on its time is its own.
    Batch* batch = BatchOf(voice);
    // The shared time must be copied before the voice leaves. The batch is there because one with
    // live voices is not erased. Its nextEnd may now be too early, which costs one extra scan that
    // corrects it.
    v->elapsed = batch->elapsed;
    v->batched = false;
    --batch->live;
    solo_.insert(std::lower_bound(solo_.begin(), solo_.end(), voice), voice);
  }
  v->paused = true;
  Record(AudioEvent::Kind::Pause, *v);
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->paused) return;
  // The voice stays in solo_ and does not rejoin a batch, whose clock has run on meanwhile.
  v->paused = false;
  Record(AudioEvent::Kind::Resume, *v);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  // Must come before Drop, which releases the clip that Record takes the name from. A solo voice's
  // id stays in solo_ until the next Update clears it out.
  Record(AudioEvent::Kind::Stop, *v);
  Drop(*v, v->batched ? BatchOf(voice) : nullptr);
  CloseGaps();
}

// Only marks the entry and leaves its place alone, so the indices that Update has gathered stay
// valid while it drops voices.
void RecordingAudioBackend::Drop(Voice& voice, Batch* batch) {
  voice.stopped = true;
  voice.clip.reset();
  if (batch) --batch->live;
  ++gone_;
}

void RecordingAudioBackend::CloseGaps() {
  // Gone voices keep their place until they are half the list: no voice moves on every end.
  if (gone_ * 2 <= voices_.size()) return;
  std::erase_if(voices_, [](const Voice& v) { return v.stopped; });
  // Reset together with the erase, since Voices subtracts gone_ from the list's size.
  gone_ = 0;
  // A burst of sounds (a crowd converting at its spawn starts tens of thousands at once) gives
  // back the room it took once it is over.
  if (voices_.capacity() > 4 * voices_.size() + 1024) voices_.shrink_to_fit();
}

void RecordingAudioBackend::SetGain(VoiceId voice, float gain) {
  if (Voice* v = Find(voice)) v->level = std::clamp(gain, 0.0f, 1.0f);
}

// Ends nothing itself: it adds the places of due voices to ending_ and works out the next due time
// from the rest. With lengths 0.5 and 2 at 0.5 s, the first is gathered and nextEnd becomes 2;
// with none left it is infinity.
void RecordingAudioBackend::EndVoicesOf(Batch& batch) {
  float next = std::numeric_limits<float>::infinity();
  for (std::size_t k = PlaceOf(batch.first); k < voices_.size() && voices_[k].id < batch.end; ++k) {
    const Voice& v = voices_[k];
    if (v.stopped || !v.batched) continue;
    // Clip lengths are whole samples; the small slack absorbs float sums of frame times.
    if (batch.elapsed + 1e-6 >= v.length)
      ending_.push_back(k);
    else
      next = std::min(next, v.length);
  }
  batch.nextEnd = next;
}

// Works in two steps, first gathering the places of voices that end, then logging and dropping
// them in start order.
void RecordingAudioBackend::Update(float realDt) {
  if (!(realDt > 0) || !std::isfinite(realDt)) return;
  now_ += realDt;
  // Voices started from now on need a new batch, or they would inherit time that passed before
  // they began.
  batchOpen_ = false;
  ending_.clear();
  // A voice outside the batches counts its own time, a batch one for all its voices; the ones
  // that end say so in start order.
  std::erase_if(solo_, [&](VoiceId id) {
    Voice* v = Find(id);
    // Clears out voices that were stopped, or that ended in an earlier Update; an id that ends now
    // stays for one more round.
    if (!v) return true;
    if (!v->paused) v->elapsed += realDt;
    if (!v->loop && v->elapsed + 1e-6 >= v->length)
      ending_.push_back(static_cast<std::size_t>(v - voices_.data()));
    return false;
  });
  // Batches are visited in id order, so their places are already sorted. Only solo voices put in
  // front of them can break the order.
  const bool soloEnds = !ending_.empty();
  for (Batch& batch : batches_) {
    if (batch.live == 0) continue;
    batch.elapsed += realDt;
    if (batch.elapsed + 1e-6 >= batch.nextEnd) EndVoicesOf(batch);
  }
  if (soloEnds) std::sort(ending_.begin(), ending_.end());
  // Both lists rise by id, so this pointer only moves forward. Empty batches are therefore erased
  // after the loop, not during it.
  Batch* batch = batches_.data();
  for (std::size_t k : ending_) {
    Voice& v = voices_[k];
    // Logged before Drop, while the clip and its name are still there.
    Record(AudioEvent::Kind::End, v);
    if (v.batched)
      while (batch->end <= v.id) ++batch;
    Drop(v, v.batched ? batch : nullptr);
  }
  std::erase_if(batches_, [](const Batch& b) { return b.live == 0; });
  CloseGaps();
}

int RecordingAudioBackend::Count(AudioEvent::Kind kind, std::string_view clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == kind && (clip.empty() || e.clip == clip);
  }));
}

// The time is passed in because a batched voice's own elapsed field is not kept up to date.
RecordingAudioBackend::VoiceInfo RecordingAudioBackend::InfoOf(const Voice& voice,
                                                               double elapsed) const {
  return VoiceInfo{voice.id,   voice.clip->Name(), voice.group,  voice.level,
                   voice.loop, voice.oneShot,      voice.paused, elapsed};
}

std::vector<RecordingAudioBackend::VoiceInfo> RecordingAudioBackend::Voices() const {
  std::vector<VoiceInfo> out;
  out.reserve(voices_.size() - gone_);
  // Advances alongside the voices; batches emptied by Stop or Pause may still be in the list and
  // are stepped over.
  auto batch = batches_.begin();
  for (const Voice& voice : voices_) {
    if (voice.stopped) continue;
    double elapsed = voice.elapsed;
    if (voice.batched) {
      while (batch->end <= voice.id) ++batch;
      elapsed = batch->elapsed;
    }
    out.push_back(InfoOf(voice, elapsed));
  }
  return out;
}

void RecordingAudioBackend::Record(AudioEvent::Kind kind, const Voice& voice) {
  // A true result from Push is counted as one event lost to the limit.
  if (events_.Push(AudioEvent{kind, voice.id, voice.clip->Name(), voice.group, voice.level,
                              voice.loop, now_},
                   kMaxEvents))
    ++dropped_;
}

}  // namespace engine
