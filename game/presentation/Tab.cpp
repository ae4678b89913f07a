/*
 * Turns a button click into a ManTab::SetTab call, which comes back through MarkShown and
 * ShowContent to recolour the buttons and switch the panels.
 */
#include "game/presentation/Tab.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/presentation/ManTab.h"

void Tab::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void Tab::Start() {
  if (!holder || !holder->button) return;
  holder->button->onClick.Subscribe(*this, [this] { Activate(); });
}

void Tab::Activate() {
  L::W();
  if (!ManTab::i) return;
  ManTab::i->SetTab(this);
}

void Tab::ShowContent(bool show) {
  L::W();
  MarkShown(show);
  if (!content) return;
  content->SetActive(show);
}

void Tab::MarkShown(bool shown) {
  engine::Color tint = shown ? shownColor : hiddenColor;
  // A tint with zero alpha is skipped, leaving the image in whatever colour it had last.
  if (holder && holder->img && tint.a > 0) holder->img->color = tint;
}
