#pragma once
// When the rating dialog comes: at the start of round roundForShow of every scene load, until
// the player has rated the game (a stored flag; then never again).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class ManStoreRating : public engine::Component {
 public:
  static inline engine::Ref<ManStoreRating> i;

  engine::Template storeRatingPrefab;
  int roundForShow = 0;
  std::string pref = "storeRating";

  void OnCreate() override { i = this; }
  void Start() override;
  // Stores the never-again flag.
  void Deactivate();

 private:
  void CheckConditionForShow();
};
