/*
 * Connects the browser's buttons, slots and tiles to the user collection and the image import.
 * Selecting a slot records its index, and a tapped tile then writes its sprite to that index,
 * starts the flying copy and saves the collection. Picked and dropped files both come through
 * ManImageImport and end in OnSpriteCreated, which adds a tile. Refusals arrive separately, as an
 * event that Start subscribes to.
 */
#include "game/collections/ManCollectionUI.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/collections/Collection.h"
#include "game/collections/CollectionItemIcon.h"
#include "game/collections/Emoji.h"
#include "game/collections/EmojiGenerator.h"
#include "game/collections/ManCollection.h"
#include "game/collections/ManImageImport.h"
#include "game/collections/UserCollectionStore.h"
#include "game/presentation/ManMoveObject.h"

void ManCollectionUI::Start() {
  if (collectionItemIconDefault) SetCollectionItemIndex(*collectionItemIconDefault);
  if (closeButton)
    closeButton->onClick.Subscribe(*this, [] {
      if (ManCollection::i) ManCollection::i->LoadUserCollection();
    });
  if (loadButton)
    loadButton->onClick.Subscribe(*this, [this] { GetUserImgAndCreateCollectionItem(); });
  if (clearRAMButton)
    clearRAMButton->onClick.Subscribe(*this, [this] {
      if (userEmojiGenerator) userEmojiGenerator->Clear();
    });
  // ManImageImport sets its instance in OnCreate, which must have run by now; otherwise neither
  // the memory text nor the refusal messages are connected.
  if (ManImageImport::i) {
    ManImageImport::i->onChangeRAM.Subscribe(*this, [this] { SetRamText(); });
    ManImageImport::i->onImportRefused.Subscribe(
        *this, [this](const std::string& message) { ShowMessage(message); });
  }
}

void ManCollectionUI::SetCollectionItemIndex(CollectionItemIcon& collectionItemIcon) {
  // Both fields are set before onSelect fires, so its listeners find the new selection in place.
  collectionItemIconSelect = collectionItemIcon;
  UserCollectionIndexSelect = collectionItemIcon.spriteIndex;
  onSelect.Invoke();
}

void ManCollectionUI::SetEmoji(Emoji& the) {
  if (!ManCollection::i || !ManCollection::i->userCollection) return;
  Collection& user = *ManCollection::i->userCollection;
  // The slot index comes from the scene, so it is checked against the list before it is used to
  // write.
  if (UserCollectionIndexSelect < 0 ||
      static_cast<std::size_t>(UserCollectionIndexSelect) >= user.spriteList.size())
    return;
  user.spriteList[static_cast<std::size_t>(UserCollectionIndexSelect)] = the.sprite;
  if (ManMoveObject::i && the.holder && collectionItemIconSelect &&
      collectionItemIconSelect->holder)
    ManMoveObject::i->Create(the.holder->obj, the.holder->rt, collectionItemIconSelect->holder->rt);
  // This announces the new picture without running SetAllType, which listens to
  // onSetCurrentCollection; the kinds take the picture when closing the browser calls
  // LoadUserCollection.
  ManCollection::i->onChangeCollection.Invoke();
  if (!userCollectionFolder.empty())
    UserCollectionStore{userCollectionFolder}.Save(user,
                                                   ManCollection::i->defaultUserCollectionSprite);
}

void ManCollectionUI::GetUserImgAndCreateCollectionItem() {
  if (!ManImageImport::i) return;
  // The picker can answer much later, so the callback holds a Ref and checks it instead of relying
  // on this.
  StartTask(ManImageImport::i->GetUserSprite(
      [self = engine::Ref<ManCollectionUI>(this)](engine::SpriteRef sprite) {
        if (self) self->OnSpriteCreated(std::move(sprite));
      }));
}

void ManCollectionUI::OnSpriteCreated(engine::SpriteRef sprite) {
  // Null means that the picker was busy or the pick was cancelled. A refused file does not get
  // here, because LoadTexture then skips its callback.
  if (!sprite) {
    engine::Log::Info("Не удалось создать спрайт");
    return;
  }
  ShowMessage({});
  if (userEmojiGenerator) userEmojiGenerator->CreateEmoji(std::move(sprite));
}

void ManCollectionUI::SetRamText() {
  if (ramValueText && ManImageImport::i)
    ramValueText->text = ManImageImport::i->GetUserTexturesMemoryCapacity();
}

void ManCollectionUI::ShowMessage(const std::string& message) {
  // Kept even when there is no text widget, because ImportFile reads it to report a refusal.
  lastMessage_ = message;
  if (!messageText) return;
  messageText->text = message;
  messageText->object().SetActive(!message.empty());
}

std::string ManCollectionUI::ImportFile(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (!ManImageImport::i) return name + ": the image import is not available";
  engine::SpriteRef made;
  // Cleared first, so that a text found after the load belongs to this file and not to an earlier
  // one.
  lastMessage_.clear();
  // Capturing a local by reference works because LoadTexture calls the callback before it returns.
  ManImageImport::i->LoadTexture(path, [&made](std::shared_ptr<engine::Texture> texture) {
    if (texture) made = ManImageImport::UserSpriteFor(*texture, texture->name());
  });
  if (!made) return name + ": " + (lastMessage_.empty() ? "not loaded" : lastMessage_);
  int w = static_cast<int>(made->rect.width), h = static_cast<int>(made->rect.height);
  OnSpriteCreated(made);
  return "imported " + name + ": " + std::to_string(w) + " × " + std::to_string(h) +
         " tile, images take " + ManImageImport::i->GetUserTexturesMemoryCapacity();
}
