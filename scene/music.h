#pragma once
// The game's music, composed at start from a few named settings per piece: a key and a cycle of
// four chords; a melody from seeded rhythms whose first cycle comes back as the close; a bass
// line, an arpeggio, a pad and drums under it. The same piece always gives the same samples.
#include <array>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace scene::music {

inline constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

enum class BassStyle { Walking, Long, Bouncing };
enum class DrumStyle { Gentle, Full };

struct Piece {
  const char* name = "";
  float bpm = 100;
  int root = 60;  // MIDI note of the key's tonic in the bass-to-middle range
  const std::array<int, 7>* scale = &kMajor;
  std::array<int, 4> chords{};  // scale degree of each bar's chord, one 4-bar cycle
  int cycles = 2;
  engine::synth::Tone lead;
  bool echo = false;  // a dotted-eighth echo behind the tune
  engine::synth::Tone bass;
  BassStyle bassStyle = BassStyle::Walking;
  bool arpeggio = false;
  int arpeggioStepsPerBeat = 1;
  engine::synth::Tone arp;
  bool pad = false;
  DrumStyle drums = DrumStyle::Full;
  std::uint32_t seed = 1;
};

engine::AudioClipPtr RenderPiece(const Piece& piece);

}  // namespace scene::music
