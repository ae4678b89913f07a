#include "game/audio/ManAudio.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"

namespace {
// The names of PlayerPrefKeys::Key::musicBool and sfxBool.
constexpr const char* kMusicKey = "musicBool";
constexpr const char* kSfxKey = "sfxBool";
}  // namespace

bool ManAudio::MusicStoredOff() { return engine::Engine::Current().prefs().GetInt(kMusicKey) == 1; }
bool ManAudio::SfxStoredOff() { return engine::Engine::Current().prefs().GetInt(kSfxKey) == 1; }

void ManAudio::Start() {
  EnableMusicAudio(!MusicStoredOff());
  EnableSFXAudio(!SfxStoredOff());
}

void ManAudio::EnableMusicAudio(bool enable) {
  engine::Engine::Current().audio().Mixer().TransitionTo(
      enable ? musicNormalSnapshot : musicMutedSnapshot, changeVolumDur);
}

void ManAudio::EnableSFXAudio(bool enable) {
  engine::Engine::Current().audio().Mixer().TransitionTo(
      enable ? effectsNormalSnapshot : effectsMutedSnapshot, changeVolumDur);
}

void ManAudio::Play(const engine::AudioClipPtr& audioClip) {
  if (!audioClip || !effectsAudioSource) return;
  effectsAudioSource->PlayOneShot(audioClip);
}

void ManAudio::PlayTap() {
  if (tapClip) Play(tapClip);
}
