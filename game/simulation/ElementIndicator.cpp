/*
 * Keeps one kind's picture current: a subscription made at creation reruns UpdateIcon, which reads
 * the kind's sprite again at each change.
 */
#include "game/simulation/ElementIndicator.h"

#include "engine/ui/graphic.h"
#include "game/simulation/ElementType.h"

void ElementIndicator::OnCreate() {
  if (type) type->onSpriteChange.Subscribe(*this, [this] { UpdateIcon(); });
}

void ElementIndicator::UpdateIcon() {
  if (img && type) img->sprite = (type->typeSprite);
}

void ElementIndicator::SetCountText(const std::string& value) {
  if (elementCountText) elementCountText->text = (value);
}
