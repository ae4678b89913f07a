#pragma once
// The building blocks of sounds made at run time: sample counts, a repeatable noise source,
// filters, envelopes, soft limiting, notes of a few wave shapes and three drum voices. Everything
// runs at the clips' sample rate; the same calls always give the same samples.
//
//   synth::Samples s(synth::SampleCount(0.5f));
//   synth::RenderNote(s, synth::Tone{.wave = synth::Wave::Sine, .gain = 0.4f}, 0, 0.3f, 69, 1);
//   AudioClipPtr clip = synth::MakeClip("beep", std::move(s), 0.7f);
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

using Samples = std::vector<float>;
inline constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2 * kPi;

inline std::size_t SampleCount(float seconds) {
  return static_cast<std::size_t>(seconds * kRate + 0.5f);
}
inline float TimeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// xorshift32: cheap and gives the same sequence everywhere, so every run sounds the same.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  // [-1, 1)
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }
  int NextInt(int n) {
    Next();
    return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

class OnePole {
 public:
  explicit OnePole(float cutoffHz) : a_(1.0f - std::exp(-kTwoPi * cutoffHz / kRate)) {}
  float Low(float x) { return z_ += a_ * (x - z_); }
  float High(float x) { return x - Low(x); }

 private:
  float a_;
  float z_ = 0;
};

// State-variable band pass whose centre may move every sample (sweeps, swishes).
class BandPass {
 public:
  float Process(float x, float centreHz, float damping) {
    float f = 2.0f * std::sin(kPi * std::min(centreHz, kRate / 7) / kRate);
    low_ += f * band_;
    float high = x - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  float low_ = 0, band_ = 0;
};

// A parabola through sin's peaks: a soft, nearly pure tone at a fraction of the cost.
inline float SoftSine(float phase01) {
  return phase01 < 0.5f ? 16.0f * phase01 * (0.5f - phase01)
                        : -16.0f * (phase01 - 0.5f) * (1.0f - phase01);
}

// exp(-t / tau) one sample at a time, by multiplication.
class Decay {
 public:
  explicit Decay(float tau) : step_(std::exp(-1.0f / (tau * kRate))) {}
  float Next() {
    float v = value_;
    value_ *= step_;
    return v;
  }

 private:
  float step_;
  float value_ = 1;
};

// The correction that takes the alias out of a pulse's jump, `t` after it in a period of `dt`.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// tanh's shape from a rational function: the same gentle limiting at a tenth of the cost.
inline float SoftClip(float x) {
  if (x > 3) return 1;
  if (x < -3) return -1;
  float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Peak to `peak`, a 0.3 ms fade in and a 5 ms fade out so no clip starts or ends with a click.
void Finish(Samples& s, float peak);
// Finish, then a clip of the samples.
AudioClipPtr MakeClip(std::string name, Samples samples, float peak);

enum class Wave { Pulse, Triangle, Sine };

// How a note sounds: its wave, its envelope (seconds, sustain as a level), its level and tone.
struct Tone {
  Wave wave = Wave::Triangle;
  float duty = 0.5f;  // of a pulse: the share of the period spent high
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
  float gain = 0.3f;
  float cutoff = 0;   // two one-pole low passes, 0 = none
  float vibrato = 0;  // depth in semitones, fades in after the note's start
};

float MidiToHz(float midi);

// Adds a note of MIDI pitch `midi` from `start` seconds, held `length` seconds, then released.
void RenderNote(Samples& out, const Tone& tone, float start, float length, float midi,
                float velocity);

// The drum voices, added at `start` seconds: a kick of falling pitch, a snare of noise and
// body, a closed hat (short) or a shaker (soft onset, longer).
void RenderKick(Samples& out, float start, float gain);
void RenderSnare(Samples& out, Noise& noise, float start, float gain);
void RenderHat(Samples& out, Noise& noise, float start, float gain, bool shaker);

}  // namespace engine::synth
