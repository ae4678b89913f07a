#pragma once
// Puts the intermission card on screen for the desktop's interstitial service, one at a time,
// and keeps the last round's winner on the surviving object for the card to show.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class IntermissionPresenter : public engine::Component {
 public:
  engine::Template cardPrefab;

  // Becomes the card of the interstitial service when that shows cards.
  void OnCreate() override;
  void Start() override;
  // Creates the card under the interface canvas, unless one is still open.
  void Show();

 private:
  engine::Ref<engine::Object> card_;
};
