#pragma once
// The switch of the music.
#include "game/audio/ButtonChangeSound.h"

class ButtonChangeMusic : public ButtonChangeSound {
 protected:
  std::string Key() const override;
  void EnableChannel(bool enable) override;
};
