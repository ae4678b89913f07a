#pragma once
// The music playlist: starts at a random clip, then plays the clips in order with a pause
// between them. It waits in real time, so pausing the game does not pause the music.
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

class BackgroundMusic : public engine::Component {
 public:
  bool playNow = false;
  float delay = 2;
  float delayCheckClipEnd = 0.5f;
  int randomClipIndex = 0;
  std::shared_ptr<engine::AudioSource> audioSource;
  std::vector<engine::AudioClipPtr> Clips;
  engine::TaskHandle backgroundMusicCoroutine;

  void OnCreate() override;
  void Play(bool ok);
  engine::Task StartBackgroundMusic();
};
