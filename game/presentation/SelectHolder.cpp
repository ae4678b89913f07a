/*
 * Switches the listed buttons off at start, then keeps one selected by remembering it in
 * selectButtonActive.
 */
#include "game/presentation/SelectHolder.h"

#include "game/presentation/ButtonActive.h"

void SelectHolder::Start() {
  for (auto& b : buttonActiveList) {
    if (!b) return;
    b->Activate(false);
  }
  if (buttonActiveList.empty()) return;  // no first button to select
  Select(buttonActiveList.front().get());
}

void SelectHolder::Select(ButtonActive* buttonActive) {
  // Off comes before on, so selecting the same button again leaves it active.
  if (selectButtonActive) selectButtonActive->Activate(false);
  selectButtonActive = buttonActive;
  if (!buttonActive) return;
  buttonActive->Activate(true);
}
