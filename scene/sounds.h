#pragma once
// The game's sounds, synthesised at start so the tree carries no sound files. The same call
// always gives the same samples.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace scene {

struct GameSounds {
  engine::AudioClipPtr rockWin;             // "rockWin": low wooden knock
  engine::AudioClipPtr paperWin;            // "paperWin": soft paper swish
  engine::AudioClipPtr scissorsWin;         // "scissorsWin": bright double snip
  engine::AudioClipPtr sword;               // "sword": blade swish ending in a ringing clang
  engine::AudioClipPtr tap;                 // "tap": soft button click
  std::vector<engine::AudioClipPtr> music;  // playlist: 20-25 s each, in different keys and tempos
};

// Takes a few tens of milliseconds in an optimised build; call once at start.
GameSounds SynthesizeGameSounds();

engine::AudioClipPtr SynthesizeRockKnock();
engine::AudioClipPtr SynthesizePaperSwish();
engine::AudioClipPtr SynthesizeScissorsSnip();
engine::AudioClipPtr SynthesizeSword();
engine::AudioClipPtr SynthesizeTap();
std::vector<engine::AudioClipPtr> SynthesizeMusic();

}  // namespace scene
