/*
 * A click asks ManBackground for the next colour, and the label is rewritten from the
 * onColorChange event rather than from the click, so it also follows changes made elsewhere.
 */
#include "game/presentation/ButtonBackground.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/presentation/Format.h"
#include "game/presentation/ManBackground.h"

void ButtonBackground::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonBackground::Start() {
  if (!ManBackground::i) return;
  if (button)
    button->onClick.Subscribe(*this, [] {
      if (ManBackground::i) ManBackground::i->ChangeBackgroundColor();
    });
  // Filled in once directly, since a colour set before the subscription below raises no event
  // here.
  Set(ManBackground::i->currentColor);
  ManBackground::i->onColorChange.Subscribe(*this, [this] {
    if (ManBackground::i) Set(ManBackground::i->currentColor);
  });
}

void ButtonBackground::Set(engine::Color theColor) {
  if (!colorText) return;
  std::string code = "#";
  code += Format::ColorToRGBcode(theColor);
  colorText->text = code;
}
