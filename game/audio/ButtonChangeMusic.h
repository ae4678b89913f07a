#pragma once
// The switch of the music: each tap flips the stored off-state, fades the channel and shows
// the new state (half-transparent with the off icon while the channel is off).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class CanvasGroup;
class Object;
}  // namespace engine
class Holder;

class ButtonChangeMusic : public engine::Component {
 public:
  engine::Ref<Holder> holder;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Object> objEnableSound;   // shown while the channel is on; may be empty
  engine::Ref<engine::Object> objDisableSound;  // shown while it is off

  void OnEdit() override;
  void OnCreate() override;
  void Start() override;

  void Change();
  void VisualUpdate(bool disable);
};
