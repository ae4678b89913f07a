/*
 * Instantiates the surviving object unless Immortal::i is already set or no template is given.
 */
#include "game/store/ManImmortal.h"

#include "engine/core/object.h"
#include "game/store/Immortal.h"

void ManImmortal::OnCreate() {
  i = this;
  if (Immortal::i || !immortalPrefab) return;
  scene().Instantiate(immortalPrefab, engine::Vec3{}).DontDestroyOnLoad();
}
