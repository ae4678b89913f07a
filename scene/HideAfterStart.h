#pragma once
// Switches its object off in the first frame, after every component under it has started: a
// panel whose widgets must be alive from the start (they publish and restore themselves) but
// which is shown only on request.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace scene {

class HideAfterStart : public engine::Component {
 public:
  void Update() override {
    SetEnabled(false);
    object().SetActive(false);
  }
};

}  // namespace scene
