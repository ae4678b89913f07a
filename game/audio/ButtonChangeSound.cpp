/*
 * Turns a tap into a new stored state, look and channel state for the channel that the subclass
 * picks through Key and EnableChannel. OnCreate wires the button, so the holder must be set by
 * then; Start only shows the stored state and leaves the channel alone.
 */
#include "game/audio/ButtonChangeSound.h"

#include "engine/core/object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/audio/ManAudio.h"

void ButtonChangeSound::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!canvasGroup) canvasGroup = object().GetComponent<engine::CanvasGroup>();
}

void ButtonChangeSound::OnCreate() {
  if (holder && holder->button) holder->button->onClick.Subscribe(*this, [this] { Change(); });
}

void ButtonChangeSound::Start() {
  VisualUpdate(engine::Engine::Current().prefs().GetInt(Key()) == 1);
}

void ButtonChangeSound::Change() {
  auto& prefs = engine::Engine::Current().prefs();
  // Read once, before the write below, because every step derives from the old value: a stored 1
  // (off) gives full opacity, an enabled channel and a stored 0.
  int a = prefs.GetInt(Key());
  VisualUpdate(a != 1);
  EnableChannel(a == 1);
  prefs.SetInt(Key(), a != 1 ? 1 : 0);
  if (ManAudio::i) ManAudio::i->PlayTap();
}

void ButtonChangeSound::VisualUpdate(bool disable) {
  if (canvasGroup) canvasGroup->alpha = disable ? 0.5f : 1.0f;
  if (objEnableSound) {
    objEnableSound->SetActive(!disable);
    if (objDisableSound) objDisableSound->SetActive(disable);
  }
}
