/*
 * Links a tile's button to the browser: a tap passes the whole tile to ManCollectionUI::SetEmoji,
 * which reads its sprite and holder, and Set keeps the picture even without an image to show it
 * on.
 */
#include "game/collections/Emoji.h"

#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/collections/ManCollectionUI.h"

void Emoji::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void Emoji::Start() {
  if (holder && holder->button) holder->button->onClick.Subscribe(*this, [this] { Action(); });
}

void Emoji::Set(engine::SpriteRef theSprite) {
  sprite = std::move(theSprite);
  if (holder && holder->img) holder->img->sprite = sprite;
}

void Emoji::Action() {
  if (ManCollectionUI::i) ManCollectionUI::i->SetEmoji(*this);
}
