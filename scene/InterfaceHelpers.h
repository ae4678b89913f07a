#pragma once
// Small behaviours of the interface's own: an object shown and hidden together with another, and
// the swatch that shows the background colour.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "game/presentation/ManBackground.h"

namespace scene {

// Keeps `follower` active exactly while this object is.
class ShownWith : public engine::Component {
 public:
  engine::Ref<engine::Object> follower;
  void OnEnable() override {
    if (follower) follower->SetActive(true);
  }
  void OnDisable() override {
    if (follower) follower->SetActive(false);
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
