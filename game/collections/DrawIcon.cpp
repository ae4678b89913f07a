#include "game/collections/DrawIcon.h"

#include "engine/ui/graphic.h"
#include "game/collections/ManCollection.h"
#include "game/simulation/ElementType.h"

void DrawIcon::OnCreate() {
  if (manEmoji) manEmoji->onChangeDrawIcon.Subscribe(*this, [this] { Set(); });
  // onChangeDrawIcon fires while the kind still holds its old picture; the kind's own event
  // comes once the new collection is in, so the icon ends a change showing the current picture.
  if (elementType) elementType->onSpriteChange.Subscribe(*this, [this] { Set(); });
}

void DrawIcon::Start() { Set(); }

void DrawIcon::Set() {
  if (!iconImg || !elementType) return;
  iconImg->sprite = elementType->typeSprite;
}
