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
  VoiceId id = nextId_++;
  Voice voice{request.clip, VoiceInfo{id, request.clip->Name(), request.group,
                                      std::clamp(request.gain, 0.0f, 1.0f), request.loop,
                                      request.oneShot, false, 0}};
  Record(request.oneShot ? AudioEvent::Kind::PlayOneShot : AudioEvent::Kind::Play, voice);
  voices_.emplace(id, std::move(voice));
  return id;
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.info.paused) return;
  it->second.info.paused = true;
  Record(AudioEvent::Kind::Pause, it->second);
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.info.paused) return;
  it->second.info.paused = false;
  Record(AudioEvent::Kind::Resume, it->second);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Record(AudioEvent::Kind::Stop, it->second);
  voices_.erase(it);
}

void RecordingAudioBackend::SetGain(VoiceId voice, float gain) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.info.level = std::clamp(gain, 0.0f, 1.0f);
}

void RecordingAudioBackend::Update(float realDt) {
  if (!(realDt > 0) || !std::isfinite(realDt)) return;
  now_ += realDt;
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceInfo& info = it->second.info;
    if (!info.paused) info.elapsed += realDt;
    // Clip lengths are whole samples; the small slack absorbs float sums of frame times.
    bool ended = !info.loop && info.elapsed + 1e-6 >= it->second.clip->Length();
    if (ended) {
      Record(AudioEvent::Kind::End, it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

int RecordingAudioBackend::Count(AudioEvent::Kind kind, std::string_view clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == kind && (clip.empty() || e.clip == clip);
  }));
}

std::vector<RecordingAudioBackend::VoiceInfo> RecordingAudioBackend::Voices() const {
  std::vector<VoiceInfo> out;
  out.reserve(voices_.size());
  for (const auto& [id, voice] : voices_) out.push_back(voice.info);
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
