/*
 * Adds notes and drum hits into a sample buffer and turns a finished buffer into a clip. The
 * renderers sum onto what the buffer already holds, so parts can be layered, and they stop at its
 * end instead of growing it, so the caller must size it first. MakeClip comes last: it rescales
 * the whole sum to a chosen peak, so the gains given to the renderers matter only relative to each
 * other.
 */
#include "engine/audio/synth.h"

#include <utility>

namespace engine::synth {

void Finish(Samples& s, float peak) {
  float max = 0;
  for (float v : s) max = std::max(max, std::fabs(v));
  // A silent buffer gets scale 0, which avoids dividing by zero.
  float scale = max > 0 ? peak / max : 0;
  // Fades are capped at the buffer's length, so very short sounds still fit them.
  std::size_t in = std::min(s.size(), SampleCount(0.0003f));
  std::size_t out = std::min(s.size(), SampleCount(0.005f));
  for (std::size_t i = 0; i < s.size(); ++i) {
    float g = scale;
    if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
    // With 1000 samples and a fade of 100, sample 901 is scaled by 0.99 and the last by 0.01.
    if (i + out > s.size()) g *= static_cast<float>(s.size() - i) / static_cast<float>(out);
    s[i] *= g;
  }
}

AudioClipPtr MakeClip(std::string name, Samples samples, float peak) {
  Finish(samples, peak);
  return MakeAudioClip(std::move(name), std::move(samples));
}

// Note 69 is 440 Hz and 12 semitones double it: 81 gives 880, 57 gives 220.
float MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

void RenderNote(Samples& out, const Tone& tone, float start, float length, float midi,
                float velocity) {
  std::size_t first = SampleCount(start);
  std::size_t count = SampleCount(length + tone.release);
  // Must precede the subtraction below, which is unsigned and would wrap for a start past the end.
  if (first >= out.size()) return;
  count = std::min(count, out.size() - first);
  float freq = MidiToHz(midi);
  float dt = freq / kRate;
  // Two poles: a gentler top end than one, which keeps the pulse waves soft.
  OnePole filter(tone.cutoff > 0 ? tone.cutoff : 20000.0f),
      filter2(tone.cutoff > 0 ? tone.cutoff : 20000.0f);
  float phase = 0, lfo = 0;
  float releaseLevel = 0;
  // The decay runs as a product per sample: exp() per sample is most of the cost otherwise.
  const float decayStep = std::exp(-1.0f / (tone.decay * kRate));
  float decay = 1;
  for (std::size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    float env;
    if (t < length) {
      if (t < tone.attack) {
        env = t / tone.attack;
      } else {
        // The decay product starts at 1, so this continues from the attack's top, then falls
        // towards the sustain level.
        env = tone.sustain + (1 - tone.sustain) * decay;
        decay *= decayStep;
      }
      // Remembered so that the release starts from wherever the envelope stood, even if the note
      // ends during its attack.
      releaseLevel = env;
    } else {
      env = releaseLevel * (1 - (t - length) / tone.release);
    }
    float step = dt;
    if (tone.vibrato > 0) {
      lfo += 5.5f / kRate;
      if (lfo >= 1) lfo -= 1;
      // Vibrato waits 0.15 s, then deepens over 0.3 s: at t = 0.3 it is at half depth.
      float depth = tone.vibrato * std::min(1.0f, std::max(0.0f, (t - 0.15f) / 0.3f));
      step *= 1 + 0.0578f * depth * SoftSine(lfo);  // 2^(1/12) - 1 per semitone, near enough
    }
    phase += step;
    if (phase >= 1) phase -= 1;
    float v = 0;
    switch (tone.wave) {
      case Wave::Pulse:
        // PolyBlep smooths the two jumps, at phase 0 and at the duty point. The last term removes
        // the constant offset: at duty 0.25 the levels become 1.5 and -0.5, which average to zero.
        v = (phase < tone.duty ? 1.0f : -1.0f) + PolyBlep(phase, step) -
            PolyBlep(phase >= tone.duty ? phase - tone.duty : phase + 1 - tone.duty, step) -
            (2 * tone.duty - 1);
        break;
      case Wave::Triangle: v = 4 * std::fabs(phase - 0.5f) - 1; break;
      case Wave::Sine: v = SoftSine(phase); break;
    }
    if (tone.cutoff > 0) v = filter2.Low(filter.Low(v));
    out[first + i] += v * env * tone.gain * velocity;
  }
}

void RenderKick(Samples& out, float start, float gain) {
  std::size_t first = SampleCount(start);
  // A start past the end yields a count of 0 here, not a wrapped unsigned value.
  std::size_t count = std::min(SampleCount(0.28f), out.size() - std::min(out.size(), first));
  float phase = 0;
  Decay sweep(0.028f), level(0.11f);
  for (std::size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    // The pitch drops towards 48 Hz as the sweep dies away.
    phase += (48 + 95 * sweep.Next()) / kRate;
    if (phase >= 1) phase -= 1;
    out[first + i] += SoftSine(phase) * level.Next() * std::min(1.0f, t / 0.001f) * gain;
  }
}

void RenderSnare(Samples& out, Noise& noise, float start, float gain) {
  std::size_t first = SampleCount(start);
  std::size_t count = std::min(SampleCount(0.2f), out.size() - std::min(out.size(), first));
  BandPass bp;
  float phase = 0;
  Decay rattle(0.055f), body(0.035f);
  for (std::size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    phase += 185 / kRate;
    if (phase >= 1) phase -= 1;
    float v =
        bp.Process(noise.Next(), 1900, 1.1f) * rattle.Next() + 0.5f * SoftSine(phase) * body.Next();
    // The 1 ms ramp keeps the onset from clicking.
    out[first + i] += v * std::min(1.0f, t / 0.001f) * gain;
  }
}

// Closed hat (short) or shaker (soft onset, longer).
void RenderHat(Samples& out, Noise& noise, float start, float gain, bool shaker) {
  std::size_t first = SampleCount(start);
  std::size_t count =
      std::min(SampleCount(shaker ? 0.09f : 0.06f), out.size() - std::min(out.size(), first));
  OnePole hp(shaker ? 4500.0f : 7000.0f);
  Decay fall(shaker ? 0.035f : 0.016f);
  for (std::size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    float env = shaker ? std::min(1.0f, t / 0.012f) * fall.Next() : fall.Next();
    out[first + i] += hp.High(noise.Next()) * env * gain;
  }
}

}  // namespace engine::synth
