#include "game/settings/ManOption.h"

#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/audio/ManAudio.h"
#include "game/collections/ManCollection.h"
#include "game/diagnostics/L.h"
#include "game/presentation/ManBackground.h"
#include "game/settings/SliderElement.h"
#include "game/settings/ToggleSlider.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "game/simulation/SceneLoader.h"

namespace {
// Toward zero, as the settings are whole numbers; a value no int can hold (only code can pass
// one, the sliders clamp) saturates instead of being undefined.
int Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
}  // namespace

void ManOption::OnCreate() {
  i = this;
  // A round's size and crowd change when their slider is let go, not at every step of a drag.
  if (areaSizeSlideElement && areaSizeSlideElement->eventTrigger)
    areaSizeSlideElement->eventTrigger->onPointerUp.Subscribe(
        *this, [this] { ChangeAreaSize_PointerUp(); });
  if (countSlideElement && countSlideElement->eventTrigger)
    countSlideElement->eventTrigger->onPointerUp.Subscribe(*this,
                                                           [this] { ChangeCount_PointerUp(); });
}

void ManOption::Start() {
  ToggleIsOnCheck();
  if (defaultButton) defaultButton->onClick.Subscribe(*this, [this] { SetDefault(); });
  ApplyModeDefaults();
  if (areaSizeSlideElement)
    areaSizeSlideElement->onChange.Subscribe(*this, [this](float v) { ChangeAreaSize(v); });
  if (countSlideElement)
    countSlideElement->onChange.Subscribe(*this, [this](float v) { ChangeCount(v); });
  if (speedSlideElement)
    speedSlideElement->onChange.Subscribe(*this, [this](float v) { ChangeSpeed(v); });
  if (!ManGame::i) return;
  SetSlideElement(areaSizeSlideElement, static_cast<float>(ManGame::i->areaSize_default));
  SetSlideElement(countSlideElement, static_cast<float>(ManGame::i->count_default));
  SetSlideElement(speedSlideElement, ManGame::i->speed_default);
}

void ManOption::ToggleIsOnCheck() {
  if (turningModeToggleSlider)
    turningModeToggleSlider->onChanged.Subscribe(*this, [this](bool b) { ChangeTurning(b); });
  if (japaneseModeToggleSlider)
    japaneseModeToggleSlider->onChanged.Subscribe(*this, [this](bool b) { ChangeJapanese(b); });
}

// The switches' state starts from the round driver's defaults, without moving a knob. A
// persisting switch that has already started has restored its stored state and reported it
// before anyone listened, so there the switch wins and the mode follows it; one that starts
// later reports its restored state to the handlers subscribed above.
void ManOption::ApplyModeDefaults() {
  if (!ManGame::i) return;
  if (auto& t = turningModeToggleSlider) {
    if (t->save && t->started())
      ManGame::i->turningMode = t->isOn;
    else
      t->isOn = ManGame::i->turningMode_default;
  }
  if (auto& t = japaneseModeToggleSlider) {
    if (t->save && t->started())
      ManGame::i->japaneseMode = t->isOn;
    else
      t->isOn = ManGame::i->japaneseMode_default;
  }
}

void ManOption::SetSlideElement(engine::Ref<SliderElement> slideElement, float value) {
  if (!slideElement) return;
  slideElement->UpdateMinMax();
  slideElement->ChangeSliderValue(value);
}

void ManOption::ChangeAreaSize(float value) {
  if (ManElement::i) ManElement::i->areaSize = Truncate(value);
  if (Cam::i && Cam::i->cam) Cam::i->cam->orthographicSize = value;
}

void ManOption::ChangeAreaSize_PointerUp() {
  if (ManWin::i) ManWin::i->Win(nullptr);
}

void ManOption::ChangeCount(float value) {
  if (ManElement::i) ManElement::i->count = Truncate(value);
}

void ManOption::ChangeCount_PointerUp() {
  if (ManWin::i) ManWin::i->Win(nullptr);
}

void ManOption::ChangeSpeed(float value) {
  if (ManGame::i) ManGame::i->speed = value;
}

void ManOption::ChangeTurning(bool theBool) {
  if (!ManGame::i) return;
  ManGame::i->turningMode = theBool;
  if (ManGame::i->gameStart && ManWin::i) ManWin::i->Win(nullptr);
}

void ManOption::ChangeJapanese(bool theBool) {
  if (ManGame::i) ManGame::i->japaneseMode = theBool;
  if (ManAudio::i) ManAudio::i->Play(sword);
  onUpdate.Invoke();
}

void ManOption::SetDefault() {
  L::O();
  if (ManBackground::i) ManBackground::i->Default();
  if (ManCollection::i) ManCollection::i->DefaultUserCollection();
  SceneLoader::Restart();
}
