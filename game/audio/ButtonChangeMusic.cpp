/*
 * Ties the shared switch to the music channel; without a ManAudio, the fade is skipped.
 */
#include "game/audio/ButtonChangeMusic.h"

#include "game/audio/ManAudio.h"
#include "game/settings/PlayerPrefKeys.h"

std::string ButtonChangeMusic::Key() const {
  return std::string(PlayerPrefKeys::Name(PlayerPrefKeys::Key::musicBool));
}

void ButtonChangeMusic::EnableChannel(bool enable) {
  if (ManAudio::i) ManAudio::i->EnableMusicAudio(enable);
}
