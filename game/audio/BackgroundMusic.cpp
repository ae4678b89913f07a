/*
 * Picks a random first clip, then runs a task that feeds clips to the audio source one after
 * another. Play starts or stops that task together with the source, and playNow records which of
 * the two happened last. The task and OnCreate share randomClipIndex, which holds the clip to play
 * next.
 */
#include "game/audio/BackgroundMusic.h"

#include <chrono>
#include <random>

#include "game/diagnostics/L.h"

void BackgroundMusic::OnCreate() {
  if (!Clips.empty()) {
    // A generator of its own, seeded from the clock: each run starts at another clip, and the
    // game's seeded generator (which drives the arena) is left untouched.
    std::mt19937 gen(static_cast<std::uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    // Both bounds are inclusive, hence the minus one: 4 clips give 0 to 3. An empty list would
    // make the range invalid, so it is skipped.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(Clips.size()) - 1);
    randomClipIndex = pick(gen);
  }
  Play(true);
}

void BackgroundMusic::Play(bool ok) {
  if (ok) {
    if (playNow) return;
    if (!backgroundMusicCoroutine.IsRunning())
      backgroundMusicCoroutine = StartTask(StartBackgroundMusic());
    if (audioSource) audioSource->Play();
    playNow = true;
  } else {
    if (backgroundMusicCoroutine.IsRunning()) {
      StopTask(backgroundMusicCoroutine);
      backgroundMusicCoroutine = {};
    }
    if (audioSource) audioSource->Pause();
    playNow = false;
  }
}

engine::Task BackgroundMusic::StartBackgroundMusic() {
  if (!audioSource || Clips.empty()) {
    L::W("no music source or no clips");
    co_return;
  }
  while (true) {
    int count = static_cast<int>(Clips.size());
    if (randomClipIndex < 0 || randomClipIndex >= count) randomClipIndex = 0;
    audioSource->SetClip(Clips[static_cast<std::size_t>(randomClipIndex)]);
    // Advanced before the wait, so a task started later goes on with the following clip; with 3
    // clips, 2 wraps to 0.
    randomClipIndex = (randomClipIndex + 1) % count;
    audioSource->Play();
    while (audioSource->IsPlaying()) co_await engine::WaitRealSeconds(delayCheckClipEnd);
    co_await engine::WaitRealSeconds(delay);
  }
}
