/*
 * Fills an empty holder reference from the same object while editing.
 */
#include "game/presentation/UiDot.h"

#include "game/Holder.h"

void UiDot::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}
