#pragma once
// A slot of the collection browser: shows the picture at one position of the user collection and,
// tapped, becomes the slot that the next tile fills. `selectMark` is shown while it is selected.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Holder;

class CollectionItemIcon : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button and rt are used
  engine::Ref<engine::UiImage> iconImg;
  int spriteIndex = 0;
  engine::Ref<engine::Object> selectMark;

  void OnEdit() override;
  void Start() override;
  void UpdateIcon();
  void UpdateSelectMark();
};
