/*
 * Shows one position of the user collection as a tappable icon. A tap hands this icon to
 * ManCollectionUI, whose onSelect then refreshes the mark; onChangeCollection refreshes the
 * picture. Start also calls both updates directly, because an event raised before it subscribed
 * would be missed.
 */
#include "game/collections/CollectionItemIcon.h"

#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/collections/Collection.h"
#include "game/collections/ManCollection.h"
#include "game/collections/ManCollectionUI.h"

void CollectionItemIcon::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void CollectionItemIcon::Start() {
  UpdateIcon();
  if (ManCollection::i)
    ManCollection::i->onChangeCollection.Subscribe(*this, [this] { UpdateIcon(); });
  if (holder && holder->button)
    holder->button->onClick.Subscribe(*this, [this] {
      if (ManCollectionUI::i) ManCollectionUI::i->SetCollectionItemIndex(*this);
    });
  if (ManCollectionUI::i) {
    ManCollectionUI::i->onSelect.Subscribe(*this, [this] { UpdateSelectMark(); });
  }
  UpdateSelectMark();
}

void CollectionItemIcon::UpdateIcon() {
  if (!iconImg || !ManCollection::i || !ManCollection::i->userCollection) return;
  const auto& sprites = ManCollection::i->userCollection->spriteList;
  // The negative test comes before the cast, which would turn -1 into a huge index. Out of range,
  // the old picture stays.
  if (spriteIndex < 0 || static_cast<std::size_t>(spriteIndex) >= sprites.size()) return;
  iconImg->sprite = sprites[static_cast<std::size_t>(spriteIndex)];
}

void CollectionItemIcon::UpdateSelectMark() {
  if (!selectMark) return;
  // Compares identity, not spriteIndex, so two icons on the same position are not both marked.
  bool selected = ManCollectionUI::i && ManCollectionUI::i->collectionItemIconSelect == this;
  selectMark->SetActive(selected);
}
