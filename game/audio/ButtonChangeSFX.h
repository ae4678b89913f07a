#pragma once
// The switch of the sound effects.
#include "game/audio/ButtonChangeSound.h"

class ButtonChangeSFX : public ButtonChangeSound {
 protected:
  std::string Key() const override;
  void EnableChannel(bool enable) override;
};
