#pragma once
// A tap creates an interface panel from a template under the main canvas; the next tap destroys
// it again.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/ui/fwd.h"

class ButtonInstantiateUi : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  engine::Template prefab;
  engine::Ref<engine::Object> prefabObj;  // the panel created last
  engine::Event<engine::Object&> onInstantiate;

  void OnEdit() override;
  void Start() override;

 private:
  void InstantiateElement();
};
