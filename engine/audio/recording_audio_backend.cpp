/*
 * Keeps a list of voices and an event log in place of making sound. Start appends voices with
 * rising ids, so the list stays sorted and Find can search it; the calls that name a voice go
 * through Find and ignore ids that are not active. Time moves only in Update, which ends voices
 * whose clip has run out. Stop and Update mark a voice as gone through Drop, and CloseGaps erases
 * such entries later in one sweep.
 */
#include "engine/audio/recording_audio_backend.h"

#include <algorithm>
#include <cmath>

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
  // Only a voice that really starts uses up an id; 0 is left to mean that nothing was started.
  VoiceId id = nextId_++;
  Voice voice{request.clip, VoiceInfo{id, request.clip->Name(), request.group,
                                      std::clamp(request.gain, 0.0f, 1.0f), request.loop,
                                      request.oneShot, false, 0}};
  // Logged before the move below, which takes the clip and the name out of the local voice.
  Record(request.oneShot ? AudioEvent::Kind::PlayOneShot : AudioEvent::Kind::Play, voice);
  voices_.push_back(std::move(voice));
  return id;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) const {
  // Sources ask about their voices in start order, once a frame: the entry after the last one
  // found is the usual answer.
  std::size_t at = lastFound_;
  // lastFound_ is only a hint: the id is compared again, so an index left stale by CloseGaps costs
  // a binary search but never yields the wrong voice.
  if (!(at < voices_.size() && voices_[at].info.id == voice) &&
      !(++at < voices_.size() && voices_[at].info.id == voice)) {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, VoiceId id) { return v.info.id < id; });
    if (it == voices_.end() || it->info.id != voice) return nullptr;
    at = static_cast<std::size_t>(it - voices_.begin());
  }
  lastFound_ = at;
  return voices_[at].stopped ? nullptr : &voices_[at];
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->info.paused) return;
  v->info.paused = true;
  Record(AudioEvent::Kind::Pause, *v);
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->info.paused) return;
  v->info.paused = false;
  Record(AudioEvent::Kind::Resume, *v);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  // Logged while the entry is intact; after CloseGaps the pointer v may no longer be valid.
  Record(AudioEvent::Kind::Stop, *v);
  Drop(*v);
  CloseGaps();
}

void RecordingAudioBackend::Drop(Voice& voice) {
  voice.stopped = true;
  // Lets go of the clip at once although the entry stays, so code that reads the clip must check
  // stopped first.
  voice.clip.reset();
  ++gone_;
}

void RecordingAudioBackend::CloseGaps() {
  // Gone voices keep their place until they are half the list: no voice moves on every end.
  if (gone_ * 2 <= voices_.size()) return;
  // With 10 entries, 5 gone ones still return above; the sixth brings on this sweep.
  std::erase_if(voices_, [](const Voice& v) { return v.stopped; });
  gone_ = 0;
}

void RecordingAudioBackend::SetGain(VoiceId voice, float gain) {
  if (Voice* v = Find(voice)) v->info.level = std::clamp(gain, 0.0f, 1.0f);
}

void RecordingAudioBackend::Update(float realDt) {
  // The negated comparison turns away NaN along with zero and negative times.
  if (!(realDt > 0) || !std::isfinite(realDt)) return;
  now_ += realDt;
  // In start order, so the voices that end say so in that order.
  for (Voice& v : voices_) {
    if (v.stopped) continue;
    VoiceInfo& info = v.info;
    // A 0.5 s clip under frames of 0.2 s ends in the third one, at 0.6, and its End event carries
    // that frame's clock.
    if (!info.paused) info.elapsed += realDt;
    // Clip lengths are whole samples; the small slack absorbs float sums of frame times.
    if (!info.loop && info.elapsed + 1e-6 >= v.clip->Length()) {
      Record(AudioEvent::Kind::End, v);
      Drop(v);
    }
  }
  // Kept out of the loop, where erasing would invalidate the iterators.
  CloseGaps();
}

int RecordingAudioBackend::Count(AudioEvent::Kind kind, std::string_view clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == kind && (clip.empty() || e.clip == clip);
  }));
}

std::vector<RecordingAudioBackend::VoiceInfo> RecordingAudioBackend::Voices() const {
  std::vector<VoiceInfo> out;
  out.reserve(voices_.size());
  for (const Voice& voice : voices_)
    if (!voice.stopped) out.push_back(voice.info);
  return out;
}

void RecordingAudioBackend::Record(AudioEvent::Kind kind, const Voice& voice) {
  if (events_.size() >= kMaxEvents) {
    events_.pop_front();
    ++dropped_;
  }
  events_.push_back(AudioEvent{kind, voice.info.id, voice.info.clip, voice.info.group,
                               voice.info.level, voice.info.loop, now_});
}

}  // namespace engine
