/*
 * Computes the game's effects and music as sample buffers. Each effect function sizes a buffer
 * from a length in seconds, walks it once turning the index into a time with TimeOf, sums decaying
 * sines and filtered noise, and moves the buffer into MakeClip. The noise sources and filters are
 * locals that carry state from one sample to the next, so samples must be computed in order. Music
 * takes another path: a table describes the pieces and music::RenderPiece turns each one into a
 * clip.
 */
#include "scene/sounds.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/audio/synth.h"
#include "scene/music.h"

namespace scene {

using namespace engine::synth;

// ---- Effects -------------------------------------------------------------------------------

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
    // Both phases count whole turns, so cutting them back to 0..1 leaves the sines unchanged and
    // keeps the floats precise. The body's phase is summed step by step because its pitch moves; a
    // sine of pitch times time would give a different sweep.
    body -= std::floor(body);
    wood -= std::floor(wood);
    // The layers fade at different speeds: after 28 ms the body still has about 72% of its level,
    // the wood 37% and the click under 1%.
    float x = std::sin(kTwoPi * body) * std::exp(-t / 0.085f) +
              0.35f * std::sin(kTwoPi * wood) * std::exp(-t / 0.028f) +
              1.2f * click.Low(noise.Next()) * std::exp(-t / 0.005f);
    // The layers together can exceed full scale; tanh rounds the peaks off and holds the result
    // within -1 to 1.
    s[i] = std::tanh(1.6f * x);
  }
  return MakeClip("rockWin", std::move(s), 0.7f);
}

engine::AudioClipPtr SynthesizePaperSwish() {
  const float length = 0.34f;
  Samples s(SampleCount(length));
  // The flutter has its own generator, so the level does not follow the very noise it shapes.
  Noise noise(0x5eed01u), crackle(0x77aa11u);
  BandPass bp;
  OnePole grain(35), soft(4500);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i), p = t / length;
    // The centre rises by equal ratios in equal times: 1100 Hz at the start, about 2090 Hz
    // halfway, 3960 Hz at the end.
    float centre = 1100 * std::pow(3.6f, p);
    // A squared sine rises over the first 15% (51 ms) and a squared cosine falls over the rest.
    // Both equal 1 where they meet, so the level has no step there, and the clip ends at silence.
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
  auto blade = [&](float t, float bright) {
    // Before its strike a blade must be silent: with a negative time the decay below would grow
    // instead of fade.
    if (t < 0) return 0.0f;
    float v = 0;
    for (const Partial& pt : partials) v += pt.amp * std::sin(kTwoPi * pt.hz * bright * t);
    return v * std::exp(-t / 0.022f) * std::min(1.0f, t / 0.0005f);
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i), t2 = t - 0.07f;
    // The second burst needs the same guard: at the start t2 is -0.07, and its exponential would
    // exceed ten billion.
    float burst = std::exp(-t / 0.003f) * 0.75f + (t2 >= 0 ? std::exp(-t2 / 0.003f) : 0.0f);
    // The second snip comes 70 ms after the first, louder and 12% higher, so the 2900 Hz partial
    // becomes 3248 Hz.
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
  // The blade lands 60 ms before the swish ends, so the two overlap instead of leaving a gap.
  const float swish = 0.3f, hit = 0.24f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = TimeOf(i);
    float n = noise.Next();
    float v = 0;
    if (t < swish) {
      float p = t / swish;
      // One half sine drives both pitch and level: the centre goes from 600 Hz up to 3600 Hz at
      // 0.15 s and back, loudest at the top.
      float sp = std::sin(kPi * p);
      float centre = 600 + 3000 * sp;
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
      // The ring fades in over about 1.5 ms while the noise starts at full level, so the noise
      // forms the edge of the hit.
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
    // The octave above and the noise die sooner than the main tone, which is itself below 0.2% of
    // its level when the 70 ms end.
    s[i] = std::sin(kTwoPi * 1350 * t) * std::exp(-t / 0.011f) +
           0.25f * std::sin(kTwoPi * 2700 * t) * std::exp(-t / 0.005f) +
           0.3f * lp.Low(noise.Next()) * std::exp(-t / 0.0015f);
  }
  return MakeClip("tap", std::move(s), 0.45f);
}

// ---- Music ---------------------------------------------------------------------------------

std::vector<engine::AudioClipPtr> SynthesizeMusic() {
  using music::BassStyle;
  using music::DrumStyle;
  // Designated initialisers must follow the declaration order of Piece and its voices. A field
  // left out, such as the cutoff of the second piece's lead, takes its default.
  const std::array<music::Piece, 3> pieces{{
      {.name = "musicMeadow",
       .bpm = 100,
       .root = 60,
       .scale = &music::kMajor,
       .chords = {0, 4, 5, 3},
       .cycles = 2,
       .lead = {.wave = Wave::Pulse,
                .duty = 0.25f,
                .attack = 0.006f,
                .decay = 0.12f,
                .sustain = 0.6f,
                .release = 0.06f,
                .gain = 0.16f,
                .cutoff = 3200,
                .vibrato = 0.25f},
       .echo = false,
       .bass = {.wave = Wave::Triangle,
                .duty = 0.5f,
                .attack = 0.004f,
                .decay = 0.15f,
                .sustain = 0.7f,
                .release = 0.04f,
                .gain = 0.34f},
       .bassStyle = BassStyle::Walking,
       .arpeggio = true,
       .arpeggioStepsPerBeat = 2,
       .arp = {.wave = Wave::Triangle,
               .duty = 0.5f,
               .attack = 0.003f,
               .decay = 0.08f,
               .sustain = 0.3f,
               .release = 0.05f,
               .gain = 0.09f},
       .pad = false,
       .drums = DrumStyle::Full,
       .seed = 0xa11ce5u},
      {.name = "musicLanterns",
       .bpm = 84,
       .root = 57,
       .scale = &music::kMinor,
       .chords = {0, 5, 2, 6},
       .cycles = 2,
       .lead = {.wave = Wave::Triangle,
                .duty = 0.5f,
                .attack = 0.01f,
                .decay = 0.3f,
                .sustain = 0.65f,
                .release = 0.12f,
                .gain = 0.26f,
                .vibrato = 0.3f},
       .echo = true,
       .bass = {.wave = Wave::Sine,
                .duty = 0.5f,
                .attack = 0.02f,
                .decay = 0.4f,
                .sustain = 0.8f,
                .release = 0.15f,
                .gain = 0.36f},
       .bassStyle = BassStyle::Long,
       .arpeggio = false,
       .arpeggioStepsPerBeat = 1,
       .arp = {},
       .pad = true,
       .drums = DrumStyle::Gentle,
       .seed = 0x1a77e2u},
      {.name = "musicTinker",
       .bpm = 120,
       .root = 53,
       .scale = &music::kMajor,
       .chords = {0, 5, 1, 4},
       .cycles = 3,
       .lead = {.wave = Wave::Pulse,
                .duty = 0.5f,
                .attack = 0.004f,
                .decay = 0.1f,
                .sustain = 0.55f,
                .release = 0.04f,
                .gain = 0.13f,
                .cutoff = 2400,
                .vibrato = 0.15f},
       .echo = false,
       .bass = {.wave = Wave::Pulse,
                .duty = 0.5f,
                .attack = 0.003f,
                .decay = 0.08f,
                .sustain = 0.6f,
                .release = 0.03f,
                .gain = 0.16f,
                .cutoff = 900},
       .bassStyle = BassStyle::Bouncing,
       .arpeggio = true,
       .arpeggioStepsPerBeat = 4,
       .arp = {.wave = Wave::Pulse,
               .duty = 0.125f,
               .attack = 0.002f,
               .decay = 0.05f,
               .sustain = 0.2f,
               .release = 0.03f,
               .gain = 0.05f,
               .cutoff = 5000},
       .pad = false,
       .drums = DrumStyle::Full,
       .seed = 0x71c4e7u},
  }};
  std::vector<engine::AudioClipPtr> playlist;
  playlist.reserve(pieces.size());
  for (const music::Piece& p : pieces) playlist.push_back(music::RenderPiece(p));
  return playlist;
}

// The values fill GameSounds by position. The first five share one type, so swapping two of them
// would still compile and play the wrong sound.
GameSounds SynthesizeGameSounds() {
  return GameSounds{SynthesizeRockKnock(), SynthesizePaperSwish(), SynthesizeScissorsSnip(),
                    SynthesizeSword(),     SynthesizeTap(),        SynthesizeMusic()};
}

}  // namespace scene
