#pragma once
// What the music and effects switches share: each tap flips the channel's stored off-state,
// fades the channel and shows the new state (half-transparent with the off icon while off).
#include <string>

#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Holder;

class ButtonChangeSound : public engine::Component {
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

 protected:
  // The store key (1 = switched off) and the channel switch of the sound manager.
  virtual std::string Key() const = 0;
  virtual void EnableChannel(bool enable) = 0;
};
