#pragma once
// Marks a panel that the Escape key closes (through its disappear animation). The topmost open
// one closes first.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/runtime/engine.h"
#include "engine/ui/widgets.h"
#include "game/presentation/Anim.h"

namespace scene {

class EscapeCloses : public engine::Component {
 public:
  engine::Ref<Anim> anim;
  // When set, Escape taps this button instead (a panel whose closing does more than hide).
  engine::Ref<engine::Button> closeButton;
};

// Closes the open panel drawn last; false when none is open.
inline bool CloseTopmostPanel(engine::Engine& engine) {
  EscapeCloses* top = nullptr;
  for (EscapeCloses* p : engine.scene().FindComponents<EscapeCloses>())
    if (p->object().activeInHierarchy() && p->anim) top = p;
  if (!top) return false;
  if (top->closeButton)
    top->closeButton->Click();
  else
    top->anim->AnimEnd();
  return true;
}

}  // namespace scene
