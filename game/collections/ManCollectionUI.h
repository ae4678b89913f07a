#pragma once
// The collection browser, in which the player composes the user collection: the slots (one per
// kind, one selected), the emoji grid and the user images area. A tapped tile goes into the
// selected slot at once and a copy of it flies there; closing the browser makes the user
// collection current, which cuts the running round short.
//
// The user collection's pictures are kept between runs in `userCollectionFolder` (empty: not
// kept); see UserCollectionStore.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"
#include "engine/ui/fwd.h"
#include "game/localisation/LocalText.h"

class CollectionItemIcon;
class Emoji;
class EmojiGenerator;

class ManCollectionUI : public engine::Component {
 public:
  static inline engine::Ref<ManCollectionUI> i;

  int UserCollectionIndexSelect = 0;
  engine::Ref<engine::Text> ramValueText;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> loadButton;
  engine::Ref<engine::Button> clearRAMButton;
  engine::Ref<EmojiGenerator> userEmojiGenerator;
  engine::Ref<CollectionItemIcon> collectionItemIconDefault;
  engine::Ref<CollectionItemIcon> collectionItemIconSelect;
  engine::Ref<engine::Transform> movePlaceTr;
  // Shows the player why a file was refused; cleared by the next image that loads.
  engine::Ref<engine::Text> messageText;
  std::string userCollectionFolder;
  // After the selected slot changed (the slots move their marks).
  engine::Event<> onSelect;

  void OnCreate() override { i = this; }
  void Start() override;

  void SetCollectionItemIndex(CollectionItemIcon& collectionItemIcon);
  void SetEmoji(Emoji& the);
  void GetUserImgAndCreateCollectionItem();
  void OnSpriteCreated(engine::SpriteRef sprite);
  void SetRamText();

  // Loads a file as if it had been picked (files dropped on the window, --import). Returns the
  // line that reports it: the new tile and the memory text, or the player's message.
  std::string ImportFile(const std::string& path);

 private:
  // Shows the message (in the current language, again at a change) or, when empty, hides it.
  void ShowMessage(const LocalMessage& message);
  LocalMessage lastMessage_;
};
