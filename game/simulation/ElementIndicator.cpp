#include "game/simulation/ElementIndicator.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/simulation/ElementType.h"

void ElementIndicator::OnCreate() {
  if (type) type->onSpriteChange.Subscribe(*this, [this] { UpdateIcon(); });
}

void ElementIndicator::UpdateIcon() {
  if (img && type) img->SetSprite(type->typeSprite);
}

void ElementIndicator::SetCountText(const std::string& value) {
  if (elementCountText) elementCountText->SetText(value);
}
