#include "game/audio/ManAudio.h"

#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"

namespace {
// The names of PlayerPrefKeys::Key::musicBool and sfxBool.
constexpr const char* kMusicKey = "musicBool";
constexpr const char* kSfxKey = "sfxBool";
}  // namespace

bool ManAudio::MusicStoredOff() { return engine::Engine::Current().prefs().GetInt(kMusicKey) == 1; }
bool ManAudio::SfxStoredOff() { return engine::Engine::Current().prefs().GetInt(kSfxKey) == 1; }

void ManAudio::Start() {
  // The stored states hold from the first sample: the levels are set at once, so a channel that
  // is off is not heard fading out at launch; the calls below then fade to where they already are.
  engine::AudioMixer& mixer = engine::Engine::Current().audio().Mixer();
  auto levelOf = [&mixer](const engine::AudioSnapshot& snapshot) {
    return mixer.SnapshotLevel(snapshot.group, snapshot.name).value_or(mixer.Level(snapshot.group));
  };
  mixer.SetLevel(engine::AudioGroup::Music,
                 levelOf(MusicStoredOff() ? musicMutedSnapshot : musicNormalSnapshot));
  mixer.SetLevel(engine::AudioGroup::Effects,
                 levelOf(SfxStoredOff() ? effectsMutedSnapshot : effectsNormalSnapshot));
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
