/*
 * Records the window size at the start and restarts the scene when a frame finds another size.
 */
#include "game/store/ResizeScreen.h"

#include "engine/runtime/engine.h"
#include "game/simulation/SceneLoader.h"
#include "game/store/ManPlatform.h"

void ResizeScreen::Start() {
  if (!ManPlatform::i || !ManPlatform::i->pc) SetEnabled(false);
  engine::Engine& e = scene().engine();
  startScreenWidth = static_cast<float>(e.screenWidth());
  startScreenHeight = static_cast<float>(e.screenHeight());
}

void ResizeScreen::Update() {
  engine::Engine& e = scene().engine();
  // Both sides are converted from integers in the same way, so an unchanged size compares equal
  // and causes no restart.
  if (static_cast<float>(e.screenWidth()) != startScreenWidth ||
      static_cast<float>(e.screenHeight()) != startScreenHeight)
    SceneLoader::Restart();
}
