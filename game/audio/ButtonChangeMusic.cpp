#include "game/audio/ButtonChangeMusic.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/audio/ManAudio.h"

namespace {
constexpr const char* kKey = "musicBool";  // 1 = switched off
}  // namespace

void ButtonChangeMusic::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!canvasGroup) canvasGroup = object().GetComponent<engine::CanvasGroup>();
}

void ButtonChangeMusic::OnCreate() {
  if (holder && holder->button) holder->button->onClick.Subscribe(*this, [this] { Change(); });
}

void ButtonChangeMusic::Start() {
  VisualUpdate(engine::Engine::Current().prefs().GetInt(kKey) == 1);
}

void ButtonChangeMusic::Change() {
  auto& prefs = engine::Engine::Current().prefs();
  int a = prefs.GetInt(kKey);
  VisualUpdate(a != 1);
  if (ManAudio::i) ManAudio::i->EnableMusicAudio(a == 1);
  prefs.SetInt(kKey, a != 1 ? 1 : 0);
  if (ManAudio::i) ManAudio::i->PlayTap();
}

void ButtonChangeMusic::VisualUpdate(bool disable) {
  if (canvasGroup) canvasGroup->alpha = disable ? 0.5f : 1.0f;
  if (objEnableSound) {
    objEnableSound->SetActive(!disable);
    if (objDisableSound) objDisableSound->SetActive(disable);
  }
}
