/*
 * Switches one button between its selected and resting look. A click only passes this button to
 * selectHolder; the look changes in Activate, which relies on the colour saved by OnCreate.
 */
#include "game/presentation/ButtonActive.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/presentation/SelectHolder.h"

void ButtonActive::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!outline) outline = object().GetComponent<engine::Outline>();
}

void ButtonActive::OnCreate() {
  L::W(object().name());
  if (!holder || !holder->img) return;
  // Must be read before the first Activate, after which the image may already hold the active
  // colour.
  unActiveBackColor = holder->img->color;
}

void ButtonActive::Start() {
  if (!holder || !holder->button) return;
  holder->button->onClick.Subscribe(*this, [this] {
    if (selectHolder) selectHolder->Select(this);
  });
}

void ButtonActive::Activate(bool active) {
  L::W(object().name() + "  active = " + (active ? "True" : "False"));
  if (!holder || !holder->button) return;
  holder->button->interactable = !active;
  if (outline) outline->SetEnabled(active);
  // Without an image the group's alpha stays as it is too, because this return comes before it.
  if (!holder->img) return;
  holder->img->color = active ? activeBackColor : unActiveBackColor;
  if (holder->cg) holder->cg->alpha = active ? 1.0f : canvasGroupAlphaFade;
}
