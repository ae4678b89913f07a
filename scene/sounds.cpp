/*
 * Computes the game's sound effects and music as sample buffers instead of loading recordings.
 * Small building blocks (seeded noise, filters, decays) feed the effect functions directly, and
 * feed note and drum renderers that add into a shared mix for the music. Each finished buffer goes
 * through one step that sets its peak and fades its ends before it becomes a clip. The random
 * numbers come from fixed seeds and are consumed in sequence, so adding, removing or reordering a
 * draw changes everything drawn later from the same generator.
 */
#include "scene/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace scene {

namespace {

using Samples = std::vector<float>;
constexpr float kRate = static_cast<float>(engine::AudioClip::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Rounds to the nearest sample by adding a half before truncating. Seconds must not be negative,
// as the result is unsigned.
std::size_t SampleCount(float seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5f); }
float TimeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// xorshift32: cheap and gives the same sequence everywhere, so every run sounds the same.
class Noise {
 public:
  // Zero maps to itself under xorshift and would give a constant output for good, so a zero seed
  // becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  // [-1, 1)
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 brings the 32-bit state to 0..2 and the subtraction centres it: a state of
    // 2^31 gives 0.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }
  // Returns 0 to n - 1 and uses up one draw, just as Next does. `n` must be above zero.
  int NextInt(int n) {
    Next();
    return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

// Each call moves the stored value a fixed share of the way towards the input, and High is what
// that leaves over. Low and High advance the same state, so use one instance for one of them, once
// per sample.
class OnePole {
 public:
  // For a positive cutoff the share lies between 0 and 1, which keeps the filter stable; a higher
  // cutoff brings it nearer 1, so the output follows the input more closely.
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
    // Capping the centre at a seventh of the sample rate keeps f at or below about 0.87, where
    // this recursion is stable for the dampings used here, 0.7 to 1.1.
    float f = 2.0f * std::sin(kPi * std::min(centreHz, kRate / 7) / kRate);
    low_ += f * band_;
    // Uses the low value just updated and the band value from the previous sample; swapping these
    // steps changes the filter. Less damping gives a narrower, more ringing band.
    float high = x - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  float low_ = 0, band_ = 0;
};

// A parabola through sin's peaks: a soft, nearly pure tone at a fraction of the cost.
float SoftSine(float phase01) {
  // The phase must be within 0..1, since the parabolas run away outside it. A quarter gives 16 x
  // 0.25 x 0.25 = 1, three quarters gives -1, and 0 and 0.5 give 0.
  return phase01 < 0.5f ? 16.0f * phase01 * (0.5f - phase01)
                        : -16.0f * (phase01 - 0.5f) * (1.0f - phase01);
}

// exp(-t / tau) one sample at a time, by multiplication.
class Decay {
 public:
  // `tau` is in seconds and must not be zero. The first Next returns 1, and after `tau` seconds of
  // one call per sample the value is down to about 0.37.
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

// Smooths the jump of a square edge over one sample on either side of phase 0, so that high notes
// alias less. `t` is the phase in 0..1 and `dt` its advance per sample. At t = 0 it returns -1,
// which turns a pulse's fresh +1 into 0, halfway up the edge; beyond one sample from the edge it
// returns 0.
float PolyBlep(float t, float dt) {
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
float SoftClip(float x) {
  // The curve reaches exactly 1 at x = 3 (3 x 36 / 108) with a slope of zero, so these cut-offs
  // join it without a corner. Past 3 the fraction would start to climb again.
  if (x > 3) return 1;
  if (x < -3) return -1;
  float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Peak to `peak`, a 0.3 ms fade in and a 5 ms fade out so no clip starts or ends with a click.
void Finish(Samples& s, float peak) {
  float max = 0;
  for (float v : s) max = std::max(max, std::fabs(v));
  // A silent buffer has no peak to divide by, so it gets a scale of 0 and stays silent.
  float scale = max > 0 ? peak / max : 0;
  // Both fades are limited to the clip's own length, so a very short buffer is still indexed
  // correctly.
  std::size_t in = std::min(s.size(), SampleCount(0.0003f));
  std::size_t out = std::min(s.size(), SampleCount(0.005f));
  for (std::size_t i = 0; i < s.size(); ++i) {
    float g = scale;
    // The peak was measured before the fades, so a clip whose loudest sample falls inside one ends
    // up a little quieter than `peak`.
    if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
    if (i + out > s.size()) g *= static_cast<float>(s.size() - i) / static_cast<float>(out);
    s[i] *= g;
  }
}

engine::AudioClipPtr MakeClip(std::string name, Samples samples, float peak) {
  Finish(samples, peak);
  return engine::MakeAudioClip(std::move(name), std::move(samples));
}

// ---- Music ---------------------------------------------------------------------------------

enum class Wave { Pulse, Triangle, Sine };

// Times are in seconds. The music table fills these fields by position, so a new field belongs at
// the end. Decay and release are used as divisors and must stay above zero; an attack of zero
// simply skips the rise.
struct Tone {
  Wave wave = Wave::Triangle;
  float duty = 0.5f;
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
  float gain = 0.3f;
  float cutoff = 0;   // one-pole low pass, 0 = none
  float vibrato = 0;  // depth in semitones, fades in after the note's start
};

// Note 69 is 440 Hz and each 12 notes double it: 57 gives 220, 81 gives 880. Fractions are fine.
float MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Adds the note to what `out` already holds, so voices can overlap. It sounds for `length` plus
// the tone's release; a note starting past the end of the buffer is dropped, and one running over
// it is cut off.
void RenderNote(Samples& out, const Tone& tone, float start, float length, float midi,
                float velocity) {
  std::size_t first = SampleCount(start);
  std::size_t count = SampleCount(length + tone.release);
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
        // Falls from 1 towards the sustain level: with a sustain of 0.6 it is near 0.75 after one
        // decay time (0.6 + 0.4 x 0.37).
        env = tone.sustain + (1 - tone.sustain) * decay;
        decay *= decayStep;
      }
      // Remembering the last level lets the release start from wherever the note got to, even when
      // it ends during its attack. Starting from the sustain level instead would click.
      releaseLevel = env;
    } else {
      env = releaseLevel * (1 - (t - length) / tone.release);
    }
    float step = dt;
    if (tone.vibrato > 0) {
      lfo += 5.5f / kRate;
      if (lfo >= 1) lfo -= 1;
      // The vibrato is absent for the first 0.15 s and reaches full depth at 0.45 s, so short
      // notes stay steady. A depth of 0.25 bends the pitch by about 1.4 % each way.
      float depth = tone.vibrato * std::min(1.0f, std::max(0.0f, (t - 0.15f) / 0.3f));
      step *= 1 + 0.0578f * depth * SoftSine(lfo);  // 2^(1/12) - 1 per semitone, near enough
    }
    phase += step;
    // One subtraction is enough while a note advances by less than a whole cycle per sample.
    if (phase >= 1) phase -= 1;
    float v = 0;
    switch (tone.wave) {
      case Wave::Pulse:
        // The first correction softens the rising edge at phase 0, the second the falling edge at
        // `duty`, with the phase measured from that edge and wrapped into 0..1. The last term
        // removes the constant offset: a duty of 0.25 gives levels of 1.5 and -0.5, which average
        // to 0.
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
  // Clamping `first` to the buffer size stops the unsigned subtraction from wrapping when the hit
  // lies past the end; the count is then 0. The other drums do the same.
  std::size_t count = std::min(SampleCount(0.28f), out.size() - std::min(out.size(), first));
  float phase = 0;
  Decay sweep(0.028f), level(0.11f);
  for (std::size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    // The pitch drops from 48 + 95 = 143 Hz towards 48, and is about 83 Hz after 28 ms.
    phase += (48 + 95 * sweep.Next()) / kRate;
    if (phase >= 1) phase -= 1;
    out[first + i] += SoftSine(phase) * level.Next() * std::min(1.0f, t / 0.001f) * gain;
  }
}

// The generator is the caller's and runs on from hit to hit, so no two hits replay the same
// stretch of noise from the start.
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
    // Band-passed noise makes the rattle, and a 185 Hz tone that dies sooner gives the drum its
    // body.
    float v =
        bp.Process(noise.Next(), 1900, 1.1f) * rattle.Next() + 0.5f * SoftSine(phase) * body.Next();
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
    // A closed hat starts at full level for a crisp edge, while a shaker takes 12 ms to rise.
    float env = shaker ? std::min(1.0f, t / 0.012f) * fall.Next() : fall.Next();
    out[first + i] += hp.High(noise.Next()) * env * gain;
  }
}

// Semitones above the tonic for each of the seven scale degrees.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

enum class BassStyle { Walking, Long, Bouncing };
enum class DrumStyle { Gentle, Full };

// The music table fills this by position. `cycles` sets the length at four bars each, and `arp`
// with its step count is read only when `arpeggio` is on.
struct Piece {
  const char* name;
  float bpm;
  int root;  // MIDI note of the key's tonic in the bass-to-middle range
  const std::array<int, 7>* scale;
  std::array<int, 4> chords;  // scale degree of each bar's chord, one 4-bar cycle
  int cycles;
  Tone lead;
  bool echo;
  Tone bass;
  BassStyle bassStyle;
  bool arpeggio;
  int arpeggioStepsPerBeat;
  Tone arp;
  bool pad;
  DrumStyle drums;
  std::uint32_t seed;
};

// Rhythms of one bar in eighths: 'x' starts a note, '-' holds it, '.' is silence.
constexpr std::array<std::string_view, 9> kRhythms{"x-x-x-x-", "x--xx-x-", "x-xxx-x-",
                                                   "xxx-xxx-", "x-x-xxx-", "x--xx--.",
                                                   "x---x-x-", "x-.xx-x-", "xxxxx-x-"};
// Each pattern, here and above, needs eight characters because MelodyBar indexes all of them.
// RenderPiece picks entry 1 by number for the closing bar, so the order matters.
constexpr std::array<std::string_view, 2> kEndings{"x-x-x---", "x---x---"};

struct MelodyNote {
  int bar;
  int step;    // eighth within the bar
  int length;  // eighths
  int degree;  // scale degree from the lead's tonic, may leave the octave
};

// The remainder of a negative number is negative in C++, hence the second step: -2 becomes 5.
int Wrap7(int degree) { return (degree % 7 + 7) % 7; }

// Root, third or fifth of the triad built on `chord`.
bool IsChordTone(int degree, int chord) {
  int r = Wrap7(degree - chord);
  return r == 0 || r == 2 || r == 4;
}

int NearestChordTone(int degree, int chord) {
  // Tries the lower neighbour first, so degree 1 over chord 0 goes to 0 and not 2. A chord tone is
  // at most one step away, which means the loop finds one for any degree.
  for (int d : {0, -1, 1, -2, 2, -3, 3}) {
    if (IsChordTone(degree + d, chord)) return degree + d;
  }
  return degree;
}

// One bar of melody over `chord`. `target` >= 0 forces the last note onto that degree class.
void MelodyBar(std::vector<MelodyNote>& notes, Noise& rng, int bar, std::string_view rhythm,
               int chord, int& degree, int target) {
  std::vector<MelodyNote> barNotes;
  for (int s = 0; s < 8; ++s) {
    if (rhythm[static_cast<std::size_t>(s)] != 'x') continue;
    // Counts the holds after a start: "x--xx-x-" yields lengths 3, 1, 2 and 2.
    int len = 1;
    while (s + len < 8 && rhythm[static_cast<std::size_t>(s + len)] == '-') ++len;
    static constexpr std::array<int, 6> kSteps{-2, -1, -1, 1, 1, 2};
    // Single steps are twice as likely as double ones, and 0 is not offered, so the tune keeps
    // moving. `degree` is the caller's, which carries the line on from bar to bar.
    degree += kSteps[static_cast<std::size_t>(rng.NextInt(6))];
    // Folds the line back into range: 11 becomes 8 and -3 becomes 0. The snap below can still
    // shift the result by one, so 10 and -3 do occur.
    if (degree > 9) degree -= 3;
    if (degree < -2) degree += 3;
    // Notes on the first and third beats and those held for three eighths or more must fit the
    // chord; the others may pass between its tones.
    if (s == 0 || s == 4 || len >= 3) degree = NearestChordTone(degree, chord);
    barNotes.push_back(MelodyNote{bar, s, len, degree});
  }
  if (target >= 0 && !barNotes.empty()) {
    int d = barNotes.back().degree;
    int best = d;
    // Searches outwards for the nearest degree of the wanted class, upwards first: from 5 with
    // target 0 it finds 7. Storing the result in `degree` as well lets the next bar continue from
    // the note actually played.
    for (int off = 0; off < 7; ++off) {
      if (Wrap7(d + off) == target) {
        best = d + off;
        break;
      }
      if (Wrap7(d - off) == target) {
        best = d - off;
        break;
      }
    }
    barNotes.back().degree = degree = best;
  }
  notes.insert(notes.end(), barNotes.begin(), barNotes.end());
}

// One 4-bar cycle: rhythm A, rhythm B, rhythm A again, then an ending bar.
std::vector<MelodyNote> MelodyCycle(Noise& rng, const std::array<int, 4>& chords, bool final,
                                    int& degree) {
  // All three rhythms are drawn before any note; moving a draw would give each seed a different
  // tune.
  std::string_view a =
      kRhythms[static_cast<std::size_t>(rng.NextInt(static_cast<int>(kRhythms.size())))];
  std::string_view b =
      kRhythms[static_cast<std::size_t>(rng.NextInt(static_cast<int>(kRhythms.size())))];
  std::string_view end =
      kEndings[static_cast<std::size_t>(rng.NextInt(static_cast<int>(kEndings.size())))];
  std::vector<MelodyNote> notes;
  MelodyBar(notes, rng, 0, a, chords[0], degree, -1);
  MelodyBar(notes, rng, 1, b, chords[1], degree, -1);
  MelodyBar(notes, rng, 2, a, chords[2], degree, -1);
  // A closing cycle lands on the tonic; an open one on the root of its last chord.
  MelodyBar(notes, rng, 3, end, final ? 0 : chords[3], degree, final ? 0 : chords[3]);
  return notes;
}

float DegreeToMidi(const Piece& p, int degree, int octave) {
  // Rounds the octave down for negative degrees, so the index stays within 0..6. Degree -1 gives
  // octave -1 and index 6: with a root of 60 in major that is 60 - 12 + 11 = 59.
  int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int idx = degree - oct * 7;
  return static_cast<float>(p.root + 12 * (octave + oct) +
                            (*p.scale)[static_cast<std::size_t>(idx)]);
}

engine::AudioClipPtr RenderPiece(const Piece& p) {
  const float beat = 60.0f / p.bpm;
  const float bar = 4 * beat;
  const float eighth = beat / 2;
  const int bars = 4 * p.cycles;
  // The extra 1.2 s leaves room for releases and echoes after the last bar. At 100 beats a minute,
  // eight bars take 19.2 s and the buffer 20.4 s.
  Samples mix(SampleCount(bars * bar + 1.2f), 0.0f);
  // The lead has its own buffer so that the echo repeats the tune alone and not the drums or bass.
  Samples lead(mix.size(), 0.0f);
  Noise rng(p.seed);
  // A separate generator for the drums keeps the number of noise samples they use from altering
  // the melody.
  Noise drumNoise(p.seed * 2654435761u + 1);

  // Melody: the first cycle's tune comes back as the closing one, so the piece has a shape
  // (A A for two cycles, A B A for three); only the last bar of the close changes.
  int degree = 2;
  std::vector<MelodyNote> first = MelodyCycle(rng, p.chords, false, degree);
  for (int c = 0; c < p.cycles; ++c) {
    bool final = c == p.cycles - 1;
    std::array<int, 4> chords = p.chords;
    // The accompaniment's last chord becomes the tonic, to agree with the melody's closing note.
    if (final) chords[3] = 0;
    std::vector<MelodyNote> cycle;
    if (c == 0) {
      cycle = first;
    } else if (final) {
      for (const MelodyNote& n : first)
        if (n.bar < 3) cycle.push_back(n);
      // The new last bar continues from the copied bar's final note in a local variable, since the
      // tune is no longer where `degree` left off.
      int d = cycle.empty() ? 2 : cycle.back().degree;
      MelodyBar(cycle, rng, 3, kEndings[1], 0, d, 0);
    } else {
      cycle = MelodyCycle(rng, chords, false, degree);
    }
    for (const MelodyNote& n : cycle) {
      float start = static_cast<float>(c * 4 + n.bar) * bar + static_cast<float>(n.step) * eighth;
      float velocity = (n.step % 4 == 0) ? 1.0f : 0.82f;
      float len = static_cast<float>(n.length) * eighth * 0.92f;
      // Comparing addresses picks out the last element itself, which works because the loop goes
      // by reference. At 100 beats a minute this note starts at 18.0 s and lasts 2.4 s, right to
      // the end of the buffer and under the tail fade.
      if (final && n.bar == 3 && &n == &cycle.back()) len = 4 * beat;  // let the last note ring
      RenderNote(lead, p.lead, start, len, DegreeToMidi(p, n.degree, 1), velocity);
    }

    for (int b = 0; b < 4; ++b) {
      int chord = chords[static_cast<std::size_t>(b)];
      float barStart = static_cast<float>(c * 4 + b) * bar;
      bool lastBar = final && b == 3;
      // Bass
      float r = DegreeToMidi(p, chord, -1);
      // Four scale steps above the chord's root is its fifth, in whichever scale the piece uses.
      float fifth = DegreeToMidi(p, chord + 4, -1);
      switch (p.bassStyle) {
        case BassStyle::Walking: {
          // Root, fifth, octave, fifth, one to a beat; the closing bar keeps only the root.
          const std::array<float, 4> line{r, fifth, r + 12, fifth};
          for (int k = 0; k < 4; ++k) {
            RenderNote(mix, p.bass, barStart + static_cast<float>(k) * beat, beat * 0.85f,
                       line[static_cast<std::size_t>(k)], k == 0 ? 1.0f : 0.85f);
            if (lastBar) break;
          }
          break;
        }
        case BassStyle::Long:
          RenderNote(mix, p.bass, barStart, 2 * beat * 0.95f, r, 1.0f);
          if (!lastBar)
            RenderNote(mix, p.bass, barStart + 2 * beat, 2 * beat * 0.95f, fifth - 12, 0.9f);
          break;
        case BassStyle::Bouncing:
          for (int k = 0; k < 8; ++k) {
            // Even eighths play the low note and odd ones its octave, moving from root to fifth
            // for the last beat.
            float n = (k < 6 ? r : fifth) + (k % 2 == 1 ? 12.0f : 0.0f);
            RenderNote(mix, p.bass, barStart + static_cast<float>(k) * eighth, eighth * 0.7f, n,
                       k % 2 == 0 ? 1.0f : 0.7f);
            if (lastBar && k == 0) break;
          }
          break;
      }
      // Arpeggio over the chord, rising through root, third, fifth and octave.
      if (p.arpeggio && !lastBar) {
        // Each run takes four steps, so two steps a beat spread it over two beats and four fit it
        // into one.
        int steps = 4 * p.arpeggioStepsPerBeat;
        float stepLen = beat / static_cast<float>(p.arpeggioStepsPerBeat);
        static constexpr std::array<int, 4> kUp{0, 2, 4, 7};
        for (int k = 0; k < steps; ++k) {
          float n = DegreeToMidi(p, chord + kUp[static_cast<std::size_t>(k % 4)], 0);
          RenderNote(mix, p.arp, barStart + static_cast<float>(k) * stepLen, stepLen * 0.6f, n,
                     k % 4 == 0 ? 1.0f : 0.75f);
        }
      }
      // Pad: the chord held for the whole bar.
      if (p.pad) {
        Tone pad{Wave::Sine, 0.5f, 0.35f, 1.0f, 0.8f, 0.5f, 0.07f, 0, 0};
        for (int k : {0, 2, 4}) {
          RenderNote(mix, pad, barStart, bar * (lastBar ? 1.0f : 0.98f),
                     DegreeToMidi(p, chord + k, 0), 1.0f);
        }
      }
      // Drums
      if (lastBar) {
        // The closing bar gets one kick and no further drums, leaving its last chord to ring.
        RenderKick(mix, barStart, 0.32f);
        continue;
      }
      for (int k = 0; k < 8; ++k) {
        float t = barStart + static_cast<float>(k) * eighth;
        if (p.drums == DrumStyle::Full) {
          // Kicks fall on beats one and three, snares on two and four, and the hat is louder on
          // the beat. The gentle style has no snare and accents the shaker between beats.
          if (k == 0 || k == 4) RenderKick(mix, t, 0.34f);
          if (k == 2 || k == 6) RenderSnare(mix, drumNoise, t, 0.11f);
          RenderHat(mix, drumNoise, t, k % 2 == 0 ? 0.05f : 0.03f, false);
        } else {
          if (k == 0) RenderKick(mix, t, 0.30f);
          if (k == 4) RenderKick(mix, t, 0.16f);
          RenderHat(mix, drumNoise, t, k % 2 == 1 ? 0.045f : 0.025f, true);
        }
      }
    }
  }

  if (p.echo) {
    // Dotted-eighth echo, fed back, soft enough to stay behind the tune.
    std::size_t d = SampleCount(eighth * 1.5f);
    // Must run forwards: each sample reads one that already contains earlier echoes, so the
    // repeats fade as 0.33, 0.11, 0.04.
    for (std::size_t i = d; i < lead.size(); ++i) lead[i] += 0.33f * lead[i - d];
  }
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = SoftClip(mix[i] + lead[i]);
  // Fade the tail so the clip ends in silence.
  std::size_t tail = SampleCount(0.6f);
  // Counts back from the end, so the very last sample is multiplied by 0.
  for (std::size_t i = 0; i < tail; ++i)
    mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  // Same loudness for every piece (RMS), unless that would push the peak past 0.8.
  double energy = 0;
  float peak = 0;
  for (float v : mix) {
    // Summed in double because a float total over this many samples would lose the small terms.
    energy += static_cast<double>(v) * v;
    peak = std::max(peak, std::fabs(v));
  }
  float rms = static_cast<float>(std::sqrt(energy / static_cast<double>(mix.size())));
  // MakeClip scales to a peak, so the wanted RMS of 0.16 is expressed as one: a peak of 0.9 with
  // an RMS of 0.2 gives 0.72, while an RMS of 0.15 would give 0.96 and is held to 0.8.
  float target = rms > 0 ? std::min(0.8f, peak * 0.16f / rms) : 0.8f;
  return MakeClip(p.name, std::move(mix), target);
}

}  // namespace

engine::AudioClipPtr SynthesizeRockKnock() {
  Samples s(SampleCount(0.28f));
  Noise noise(0x1234567u);
  OnePole click(1500);
  float body = 0, wood = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    // A pitch falling from about 190 Hz to 68 Hz gives the thud its weight.
    body += (68 + 120 * std::exp(-t / 0.022f)) / kRate;
    wood += 235 / kRate;
    // Dropping whole cycles keeps the phase small, where a float still has fine steps.
    body -= std::floor(body);
    wood -= std::floor(wood);
    float x = std::sin(kTwoPi * body) * std::exp(-t / 0.085f) +
              0.35f * std::sin(kTwoPi * wood) * std::exp(-t / 0.028f) +
              1.2f * click.Low(noise.Next()) * std::exp(-t / 0.005f);
    // Driving tanh with 1.6 times the signal rounds off the loud start and thickens the thud.
    s[i] = std::tanh(1.6f * x);
  }
  return MakeClip("rockWin", std::move(s), 0.7f);
}

engine::AudioClipPtr SynthesizePaperSwish() {
  const float length = 0.34f;
  Samples s(SampleCount(length));
  Noise noise(0x5eed01u), crackle(0x77aa11u);
  BandPass bp;
  OnePole grain(35), soft(4500);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i), p = t / length;
    // The centre climbs from 1100 Hz to 3.6 times that, 3960 Hz, over the clip. The level rises
    // over the first 15 % and falls over the rest, and both curves equal 1 where they meet.
    float centre = 1100 * std::pow(3.6f, p);
    float env = p < 0.15f ? std::pow(std::sin(kPi / 2 * p / 0.15f), 2.0f)
                          : std::pow(std::cos(kPi / 2 * (p - 0.15f) / 0.85f), 2.0f);
    // Slow random flutter of the level makes the noise crinkle like a sheet.
    float rustle = 0.5f + std::min(1.0f, 15 * std::fabs(grain.Low(crackle.Next())));
    float n = noise.Next();
    s[i] = soft.Low(bp.Process(n, centre, 0.8f) * rustle + 0.03f * n) * env;
  }
  return MakeClip("paperWin", std::move(s), 0.5f);
}

engine::AudioClipPtr SynthesizeScissorsSnip() {
  Samples s(SampleCount(0.2f));
  Noise noise(0xc1a55u);
  OnePole hp(3000);
  struct Partial {
    float hz, amp;
  };
  const std::array<Partial, 3> partials{{{2900, 0.5f}, {4300, 0.35f}, {6200, 0.2f}}};
  // Returns silence before its start time, so the second blade can be called with a time that is
  // still negative.
  auto blade = [&](float t, float bright) {
    if (t < 0) return 0.0f;
    float v = 0;
    for (const Partial& pt : partials) v += pt.amp * std::sin(kTwoPi * pt.hz * bright * t);
    return v * std::exp(-t / 0.022f) * std::min(1.0f, t / 0.0005f);
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i), t2 = t - 0.07f;
    // Without the check, exp of a negative time would be enormous before the second snip at 70 ms.
    // That second closing is louder, and its ring is pitched 12 % higher.
    float burst = std::exp(-t / 0.003f) * 0.75f + (t2 >= 0 ? std::exp(-t2 / 0.003f) : 0.0f);
    s[i] = 0.75f * blade(t, 1.0f) + blade(t2, 1.12f) + 0.8f * hp.High(noise.Next()) * burst;
  }
  return MakeClip("scissorsWin", std::move(s), 0.7f);
}

engine::AudioClipPtr SynthesizeSword() {
  Samples s(SampleCount(1.1f));
  Noise noise(0x5a0du);
  BandPass bp, bp2;
  OnePole hp(4000), air(5000);
  struct Partial {
    float hz, amp, decay, beat;
  };
  const std::array<Partial, 5> partials{{{620, 1.0f, 0.55f, 1.3f},
                                         {1243, 0.5f, 0.4f, 2.1f},
                                         {1710, 0.45f, 0.3f, 2.9f},
                                         {2480, 0.3f, 0.22f, 3.7f},
                                         {3390, 0.2f, 0.15f, 4.4f}}};
  // The blow lands 60 ms before the swish has died away, so the two overlap.
  const float swish = 0.3f, hit = 0.24f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float n = noise.Next();
    float v = 0;
    if (t < swish) {
      float p = t / swish;
      float sp = std::sin(kPi * p);
      float centre = 600 + 3000 * sp;
      // Two band passes in a row cut the noise more steeply than one, and the squared sine brings
      // the swish in and out from zero.
      v += 0.9f * air.Low(bp2.Process(bp.Process(n, centre, 0.7f), centre, 0.7f)) * sp * sp;
    }
    float tc = t - hit;
    if (tc >= 0) {
      float ring = 0;
      // Each partial beats against a quieter twin a few hertz away: the shimmer of struck
      // metal. Different beat rates keep the partials from fading out all at once.
      for (const Partial& pt : partials) {
        ring +=
            pt.amp *
            (std::sin(kTwoPi * pt.hz * tc) + 0.35f * std::sin(kTwoPi * (pt.hz + pt.beat) * tc)) *
            std::exp(-tc / pt.decay);
      }
      // The ring swells over about 1.5 ms, while a short burst of high noise supplies the impact.
      v +=
          0.55f * ring * (1 - std::exp(-tc / 0.0015f)) + 0.6f * hp.High(n) * std::exp(-tc / 0.004f);
    }
    s[i] = std::tanh(v);
  }
  return MakeClip("sword", std::move(s), 0.75f);
}

engine::AudioClipPtr SynthesizeTap() {
  Samples s(SampleCount(0.07f));
  Noise noise(0x7a9u);
  OnePole lp(3000);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    // The octave above and the noise die away faster than the main tone, leaving a short click
    // with a clear pitch.
    s[i] = std::sin(kTwoPi * 1350 * t) * std::exp(-t / 0.011f) +
           0.25f * std::sin(kTwoPi * 2700 * t) * std::exp(-t / 0.005f) +
           0.3f * lp.Low(noise.Next()) * std::exp(-t / 0.0015f);
  }
  return MakeClip("tap", std::move(s), 0.45f);
}

std::vector<engine::AudioClipPtr> SynthesizeMusic() {
  // Tone: wave, duty, attack, decay, sustain, release, gain, cutoff, vibrato
  const std::array<Piece, 3> pieces{{
      {"musicMeadow",
       100,
       60,
       &kMajor,
       {0, 4, 5, 3},
       2,
       Tone{Wave::Pulse, 0.25f, 0.006f, 0.12f, 0.6f, 0.06f, 0.16f, 3200, 0.25f},
       false,
       Tone{Wave::Triangle, 0.5f, 0.004f, 0.15f, 0.7f, 0.04f, 0.34f, 0, 0},
       BassStyle::Walking,
       true,
       2,
       Tone{Wave::Triangle, 0.5f, 0.003f, 0.08f, 0.3f, 0.05f, 0.09f, 0, 0},
       false,
       DrumStyle::Full,
       0xa11ce5u},
      {"musicLanterns",
       84,
       57,
       &kMinor,
       {0, 5, 2, 6},
       2,
       Tone{Wave::Triangle, 0.5f, 0.01f, 0.3f, 0.65f, 0.12f, 0.26f, 0, 0.3f},
       true,
       Tone{Wave::Sine, 0.5f, 0.02f, 0.4f, 0.8f, 0.15f, 0.36f, 0, 0},
       BassStyle::Long,
       false,
       1,
       Tone{},
       true,
       DrumStyle::Gentle,
       0x1a77e2u},
      {"musicTinker",
       120,
       53,
       &kMajor,
       {0, 5, 1, 4},
       3,
       Tone{Wave::Pulse, 0.5f, 0.004f, 0.1f, 0.55f, 0.04f, 0.13f, 2400, 0.15f},
       false,
       Tone{Wave::Pulse, 0.5f, 0.003f, 0.08f, 0.6f, 0.03f, 0.16f, 900, 0},
       BassStyle::Bouncing,
       true,
       4,
       Tone{Wave::Pulse, 0.125f, 0.002f, 0.05f, 0.2f, 0.03f, 0.05f, 5000, 0},
       false,
       DrumStyle::Full,
       0x71c4e7u},
  }};
  std::vector<engine::AudioClipPtr> music;
  music.reserve(pieces.size());
  // Each piece is rendered in full here, at about 20, 24 and 25 seconds of sound, so this is the
  // slow part of making the sounds.
  for (const Piece& p : pieces) music.push_back(RenderPiece(p));
  return music;
}

// The initialisers go by position and must follow the field order of GameSounds. Nothing is
// cached: a second call synthesises everything again.
GameSounds SynthesizeGameSounds() {
  return GameSounds{SynthesizeRockKnock(), SynthesizePaperSwish(), SynthesizeScissorsSnip(),
                    SynthesizeSword(),     SynthesizeTap(),        SynthesizeMusic()};
}

}  // namespace scene
