#include "game/settings/ManFPS.h"

#include "game/Holder.h"
#include "game/presentation/ManCanvas.h"
#include "game/settings/Pref.h"

void ManFPS::Start() { Set(Pref::GetInt(PrefKeys::Name(prefKey)) == 1); }

void ManFPS::Set(bool isOn) {
  Pref::SetBool(PrefKeys::Name(prefKey), isOn);
  Instantiate(isOn);
}

void ManFPS::Instantiate(bool isOn) {
  if (isOn) {
    if (fpsObj || !fpsPrefab) return;
    if (!ManCanvas::i || !ManCanvas::i->holder || !ManCanvas::i->holder->tr) return;
    fpsObj = &scene().Instantiate(fpsPrefab, &ManCanvas::i->holder->tr->object());
  } else if (fpsObj) {
    fpsObj->Destroy();
    // A destroyed object lingers until the end of the frame; forget it now so that switching
    // on again in the same frame creates a fresh display.
    fpsObj.reset();
  }
}
