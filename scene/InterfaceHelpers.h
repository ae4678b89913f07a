#pragma once
// Small behaviours of the interface's own: an object shown and hidden together with another, and
// the swatch that shows the background colour.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "game/presentation/ManBackground.h"

namespace scene {

// Keeps `follower` active exactly while this object is, and `givesWay` exactly while it is not.
class ShownWith : public engine::Component {
 public:
  engine::Ref<engine::Object> follower;
  engine::Ref<engine::Object> givesWay;
  void OnEnable() override { Show(true); }
  void OnDisable() override { Show(false); }

 private:
  void Show(bool shown) {
    if (follower) follower->SetActive(shown);
    if (givesWay) givesWay->SetActive(!shown);
  }
};

// Paints its image in the current background colour.
class BackgroundSwatch : public engine::Component {
 public:
  engine::Ref<engine::UiImage> swatch;
  void Update() override {
    if (!swatch || !ManBackground::i) return;
    engine::Color c = ManBackground::i->currentColor;
    c.a = 1;
    swatch->color = c;
  }
};

}  // namespace scene
