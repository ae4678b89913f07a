/*
 * Keeps a list of playing voices and mixes them into one mono stream. Control calls add, change or
 * remove voices while an audio callback renders, so both sides take the same mutex. Render sums
 * the voices, drops finished ones and passes the sum through a limiter whose envelope carries over
 * from block to block.
 */
#include "engine/audio/voice_mix.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {
// Clamp would let a NaN through, and one such gain would spoil the whole sum; non-finite gains
// become silence.
float SafeGain(float g) { return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 0.0f; }
}  // namespace

VoiceMix::VoiceMix(MixSettings settings) : settings_(settings) {
  float samples =
      std::max(1.0f, settings_.releaseSeconds * static_cast<float>(settings_.sampleRate));
  // Per-sample recovery rate: after releaseSeconds the envelope's gap to 1 has shrunk to about
  // 37%.
  release_ = 1.0f - std::exp(-1.0f / samples);
}

// Call with the mutex held, and drop the pointer before releasing it: adding or erasing voices
// moves them.
VoiceMix::Voice* VoiceMix::Find(VoiceId voice) {
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

const VoiceMix::Voice* VoiceMix::Find(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

VoiceId VoiceMix::Start(const VoiceRequest& request) {
  if (!request.clip || request.clip->Empty()) return 0;
  std::lock_guard lock(mutex_);
  if (static_cast<int>(voices_.size()) >= settings_.maxVoices) return 0;
  // One-shot effects have their own limit; looping ones count only against maxVoices.
  if (request.group == AudioGroup::Effects && !request.loop) {
    int effects = 0;
    for (const Voice& v : voices_)
      if (v.group == AudioGroup::Effects && !v.loop) ++effects;
    if (effects >= settings_.maxEffects) return 0;
  }
  Voice v;
  // Ids count up instead of naming slots, so a stale id does not reach a newer voice.
  v.id = nextId_++;
  v.clip = request.clip;
  v.group = request.group;
  v.loop = request.loop;
  v.gain = v.lastGain = SafeGain(request.gain);
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void VoiceMix::Pause(VoiceId voice) {
  std::lock_guard lock(mutex_);
  // A paused voice keeps its position and still counts towards the limits.
  if (Voice* v = Find(voice)) v->paused = true;
}

void VoiceMix::Resume(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->paused = false;
}

void VoiceMix::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void VoiceMix::SetGain(VoiceId voice, float gain) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->gain = SafeGain(gain);
    // A voice not heard yet starts at its gain: a ramp would let the start gain be heard.
    if (v->position == 0) v->lastGain = v->gain;
  }
}

bool VoiceMix::IsActive(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

std::size_t VoiceMix::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void VoiceMix::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  sum_.assign(static_cast<std::size_t>(frames), 0.0f);
  for (Voice& v : voices_) {
    if (v.paused) continue;
    const std::vector<float>& samples = v.clip->Samples();
    // The gain ramps across the block to avoid a jump: from 0.2 to 0.6 over 4 frames gives 0.3,
    // 0.4, 0.5, 0.6.
    const float step = (v.gain - v.lastGain) / static_cast<float>(frames);
    float g = v.lastGain;
    for (int k = 0; k < frames; ++k) {
      // Start refuses empty clips, so index 0 is valid after a loop wraps.
      if (v.position >= samples.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      g += step;
      sum_[static_cast<std::size_t>(k)] += samples[v.position++] * g;
    }
    v.lastGain = v.gain;
  }
  std::erase_if(voices_,
                [](const Voice& v) { return !v.loop && v.position >= v.clip->Samples().size(); });
  // The limiter: the envelope drops at once to hold a peak at the ceiling and recovers smoothly.
  const float ceiling = settings_.ceiling;
  for (int k = 0; k < frames; ++k) {
    float x = sum_[static_cast<std::size_t>(k)] * settings_.headroom;
    float a = std::abs(x);
    // With a ceiling of 0.9, a peak of 2 sets the envelope to 0.45 and comes out at 0.9.
    if (a * envelope_ > ceiling) envelope_ = ceiling / a;
    out[k] = std::clamp(x * envelope_, -ceiling, ceiling);
    envelope_ += (1.0f - envelope_) * release_;
  }
}

void VoiceMix::RenderS16(std::int16_t* out, int frames) {
  // Only the device thread renders, so this buffer needs no lock of its own.
  floats_.resize(static_cast<std::size_t>(std::max(0, frames)));
  Render(floats_.data(), frames);
  for (int k = 0; k < frames; ++k)
    out[k] =
        static_cast<std::int16_t>(std::lround(floats_[static_cast<std::size_t>(k)] * 32767.0f));
}

}  // namespace engine
