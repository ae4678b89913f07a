#pragma once
// The two sound channels, music and effects: each fades between a normal and a muted mixer
// state, so what plays keeps running silently while a channel is off. Plays the game's effects.
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ManAudio : public engine::Component {
 public:
  static inline engine::Ref<ManAudio> i;

  engine::AudioSnapshot musicNormalSnapshot;
  engine::AudioSnapshot musicMutedSnapshot;
  engine::AudioSnapshot effectsNormalSnapshot;
  engine::AudioSnapshot effectsMutedSnapshot;
  std::shared_ptr<engine::AudioSource> effectsAudioSource;
  engine::AudioClipPtr tapClip;
  float changeVolumDur = 0.5f;

  void OnCreate() override { i = this; }
  void Start() override;

  void EnableMusicAudio(bool enable);
  void EnableSFXAudio(bool enable);
  // Once, over whatever effects already sound; an empty clip is ignored.
  void Play(const engine::AudioClipPtr& audioClip);
  void PlayTap();

  // The stored off-states: 1 under the key means the channel is switched off.
  static bool MusicStoredOff();
  static bool SfxStoredOff();
};
