/*
 * Ties the shared switch to the effects channel; without a ManAudio, the fade is skipped.
 */
#include "game/audio/ButtonChangeSFX.h"

#include "game/audio/ManAudio.h"
#include "game/settings/PlayerPrefKeys.h"

std::string ButtonChangeSFX::Key() const {
  return std::string(PlayerPrefKeys::Name(PlayerPrefKeys::Key::sfxBool));
}

void ButtonChangeSFX::EnableChannel(bool enable) {
  if (ManAudio::i) ManAudio::i->EnableSFXAudio(enable);
}
