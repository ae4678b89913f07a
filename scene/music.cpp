#include "scene/music.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace scene::music {

namespace {

using namespace engine::synth;

// Rhythms of one bar in eighths: 'x' starts a note, '-' holds it, '.' is silence.
constexpr std::array<std::string_view, 9> kRhythms{"x-x-x-x-", "x--xx-x-", "x-xxx-x-",
                                                   "xxx-xxx-", "x-x-xxx-", "x--xx--.",
                                                   "x---x-x-", "x-.xx-x-", "xxxxx-x-"};
constexpr std::array<std::string_view, 2> kEndings{"x-x-x---", "x---x---"};

struct MelodyNote {
  int bar;
  int step;    // eighth within the bar
  int length;  // eighths
  int degree;  // scale degree from the lead's tonic, may leave the octave
};

// The lengths of a piece's beat, bar and eighth, in seconds.
struct Meter {
  explicit Meter(const Piece& p) : beat(60.0f / p.bpm), bar(4 * beat), eighth(beat / 2) {}
  float beat, bar, eighth;
};

int Wrap7(int degree) { return (degree % 7 + 7) % 7; }

// Root, third or fifth of the triad built on `chord`.
bool IsChordTone(int degree, int chord) {
  int r = Wrap7(degree - chord);
  return r == 0 || r == 2 || r == 4;
}

int NearestChordTone(int degree, int chord) {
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
    int len = 1;
    while (s + len < 8 && rhythm[static_cast<std::size_t>(s + len)] == '-') ++len;
    static constexpr std::array<int, 6> kSteps{-2, -1, -1, 1, 1, 2};
    degree += kSteps[static_cast<std::size_t>(rng.NextInt(6))];
    if (degree > 9) degree -= 3;
    if (degree < -2) degree += 3;
    if (s == 0 || s == 4 || len >= 3) degree = NearestChordTone(degree, chord);
    barNotes.push_back(MelodyNote{bar, s, len, degree});
  }
  if (target >= 0 && !barNotes.empty()) {
    int d = barNotes.back().degree;
    int best = d;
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
  int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int idx = degree - oct * 7;
  return static_cast<float>(p.root + 12 * (octave + oct) +
                            (*p.scale)[static_cast<std::size_t>(idx)]);
}

// The tune, on a track of its own (the echo is the tune's alone). The first cycle's tune comes
// back as the closing one, so the piece has a shape (A A for two cycles, A B A for three); only
// the last bar of the close changes.
void RenderMelody(Samples& lead, const Piece& p, const Meter& m, Noise& rng) {
  int degree = 2;
  std::vector<MelodyNote> first = MelodyCycle(rng, p.chords, false, degree);
  for (int c = 0; c < p.cycles; ++c) {
    bool final = c == p.cycles - 1;
    std::array<int, 4> chords = p.chords;
    if (final) chords[3] = 0;
    std::vector<MelodyNote> cycle;
    if (c == 0) {
      cycle = first;
    } else if (final) {
      for (const MelodyNote& n : first)
        if (n.bar < 3) cycle.push_back(n);
      int d = cycle.empty() ? 2 : cycle.back().degree;
      MelodyBar(cycle, rng, 3, kEndings[1], 0, d, 0);
    } else {
      cycle = MelodyCycle(rng, chords, false, degree);
    }
    for (const MelodyNote& n : cycle) {
      float start =
          static_cast<float>(c * 4 + n.bar) * m.bar + static_cast<float>(n.step) * m.eighth;
      float velocity = (n.step % 4 == 0) ? 1.0f : 0.82f;
      float len = static_cast<float>(n.length) * m.eighth * 0.92f;
      if (final && n.bar == 3 && &n == &cycle.back()) len = 4 * m.beat;  // let the last note ring
      RenderNote(lead, p.lead, start, len, DegreeToMidi(p, n.degree, 1), velocity);
    }
  }
}

void RenderBass(Samples& mix, const Piece& p, const Meter& m, int chord, float barStart,
                bool lastBar) {
  const float beat = m.beat, eighth = m.eighth;
  float r = DegreeToMidi(p, chord, -1);
  float fifth = DegreeToMidi(p, chord + 4, -1);
  switch (p.bassStyle) {
    case BassStyle::Walking: {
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
        float n = (k < 6 ? r : fifth) + (k % 2 == 1 ? 12.0f : 0.0f);
        RenderNote(mix, p.bass, barStart + static_cast<float>(k) * eighth, eighth * 0.7f, n,
                   k % 2 == 0 ? 1.0f : 0.7f);
        if (lastBar && k == 0) break;
      }
      break;
  }
}

// Over the chord, rising through root, third, fifth and octave.
void RenderArpeggio(Samples& mix, const Piece& p, const Meter& m, int chord, float barStart) {
  int steps = 4 * p.arpeggioStepsPerBeat;
  float stepLen = m.beat / static_cast<float>(p.arpeggioStepsPerBeat);
  static constexpr std::array<int, 4> kUp{0, 2, 4, 7};
  for (int k = 0; k < steps; ++k) {
    float n = DegreeToMidi(p, chord + kUp[static_cast<std::size_t>(k % 4)], 0);
    RenderNote(mix, p.arp, barStart + static_cast<float>(k) * stepLen, stepLen * 0.6f, n,
               k % 4 == 0 ? 1.0f : 0.75f);
  }
}

// The chord held for the whole bar.
void RenderPad(Samples& mix, const Piece& p, const Meter& m, int chord, float barStart,
               bool lastBar) {
  constexpr Tone kPad{.wave = Wave::Sine,
                      .duty = 0.5f,
                      .attack = 0.35f,
                      .decay = 1.0f,
                      .sustain = 0.8f,
                      .release = 0.5f,
                      .gain = 0.07f};
  for (int k : {0, 2, 4}) {
    RenderNote(mix, kPad, barStart, m.bar * (lastBar ? 1.0f : 0.98f), DegreeToMidi(p, chord + k, 0),
               1.0f);
  }
}

// A bar of drums; the last bar of the piece is one closing kick.
void RenderDrums(Samples& mix, const Piece& p, const Meter& m, float barStart, bool lastBar,
                 Noise& noise) {
  if (lastBar) {
    RenderKick(mix, barStart, 0.32f);
    return;
  }
  for (int k = 0; k < 8; ++k) {
    float t = barStart + static_cast<float>(k) * m.eighth;
    if (p.drums == DrumStyle::Full) {
      if (k == 0 || k == 4) RenderKick(mix, t, 0.34f);
      if (k == 2 || k == 6) RenderSnare(mix, noise, t, 0.11f);
      RenderHat(mix, noise, t, k % 2 == 0 ? 0.05f : 0.03f, false);
    } else {
      if (k == 0) RenderKick(mix, t, 0.30f);
      if (k == 4) RenderKick(mix, t, 0.16f);
      RenderHat(mix, noise, t, k % 2 == 1 ? 0.045f : 0.025f, true);
    }
  }
}

// The tune over the rest, limited, its tail faded, at the same loudness as every piece.
engine::AudioClipPtr Master(const Piece& p, const Meter& m, Samples mix, Samples lead) {
  if (p.echo) {
    // Dotted-eighth echo, fed back, soft enough to stay behind the tune.
    std::size_t d = SampleCount(m.eighth * 1.5f);
    for (std::size_t i = d; i < lead.size(); ++i) lead[i] += 0.33f * lead[i - d];
  }
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = SoftClip(mix[i] + lead[i]);
  // Fade the tail so the clip ends in silence.
  std::size_t tail = SampleCount(0.6f);
  for (std::size_t i = 0; i < tail; ++i)
    mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  // Same loudness for every piece (RMS), unless that would push the peak past 0.8.
  double energy = 0;
  float peak = 0;
  for (float v : mix) {
    energy += static_cast<double>(v) * v;
    peak = std::max(peak, std::fabs(v));
  }
  float rms = static_cast<float>(std::sqrt(energy / static_cast<double>(mix.size())));
  float target = rms > 0 ? std::min(0.8f, peak * 0.16f / rms) : 0.8f;
  return MakeClip(p.name, std::move(mix), target);
}

}  // namespace

engine::AudioClipPtr RenderPiece(const Piece& p) {
  const Meter m(p);
  const int bars = 4 * p.cycles;
  Samples mix(SampleCount(static_cast<float>(bars) * m.bar + 1.2f), 0.0f);
  Samples lead(mix.size(), 0.0f);
  Noise rng(p.seed);
  Noise drumNoise(p.seed * 2654435761u + 1);
  RenderMelody(lead, p, m, rng);
  for (int c = 0; c < p.cycles; ++c) {
    const bool final = c == p.cycles - 1;
    for (int b = 0; b < 4; ++b) {
      // The close ends on the tonic.
      const int chord = final && b == 3 ? 0 : p.chords[static_cast<std::size_t>(b)];
      const float barStart = static_cast<float>(c * 4 + b) * m.bar;
      const bool lastBar = final && b == 3;
      RenderBass(mix, p, m, chord, barStart, lastBar);
      if (p.arpeggio && !lastBar) RenderArpeggio(mix, p, m, chord, barStart);
      if (p.pad) RenderPad(mix, p, m, chord, barStart, lastBar);
      RenderDrums(mix, p, m, barStart, lastBar, drumNoise);
    }
  }
  return Master(p, m, std::move(mix), std::move(lead));
}

}  // namespace scene::music
