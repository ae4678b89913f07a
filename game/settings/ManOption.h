#pragma once
// The options of a round: arena size, count and speed sliders, the turning and extra (Japanese)
// mode switches, and the reset button. Writes every change into the round driver's settings and
// decides which changes end the running round.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ToggleSlider;
class SliderElement;

class ManOption : public engine::Component {
 public:
  static inline engine::Ref<ManOption> i;

  engine::Ref<ToggleSlider> turningModeToggleSlider;
  engine::Ref<ToggleSlider> japaneseModeToggleSlider;
  engine::Ref<engine::Button> defaultButton;
  engine::Ref<SliderElement> areaSizeSlideElement;
  engine::Ref<SliderElement> countSlideElement;
  engine::Ref<SliderElement> speedSlideElement;
  engine::Event<> onUpdate;  // the extra mode changed: sliders recompute their limits
  engine::AudioClipPtr sword;

  void OnCreate() override;
  void Start() override;

  void ToggleIsOnCheck();
  void SetSlideElement(engine::Ref<SliderElement> slideElement, float value);
  void ChangeAreaSize(float value);
  void ChangeAreaSize_PointerUp();
  void ChangeCount(float value);
  void ChangeCount_PointerUp();
  void ChangeSpeed(float value);
  void ChangeTurning(bool theBool);
  void ChangeJapanese(bool theBool);
  void SetDefault();

 private:
  void ApplyModeDefaults();
};
