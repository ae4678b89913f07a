/*
 * Tracks two sizes: last frame's tells whether the window is still changing, the one from Start
 * whether a reload is due.
 */
#include "game/store/ResizeScreen.h"

#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "game/simulation/SceneLoader.h"
#include "game/store/ManPlatform.h"

void ResizeScreen::Start() {
  if (!ManPlatform::i || !ManPlatform::i->pc) SetEnabled(false);
  engine::Engine& e = scene().engine();
  startScreenWidth = lastWidth_ = static_cast<float>(e.screenWidth());
  startScreenHeight = lastHeight_ = static_cast<float>(e.screenHeight());
}

void ResizeScreen::Update() {
  engine::Engine& e = scene().engine();
  float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  double now = engine::Time::realtimeSinceStartup();
  if (w != lastWidth_ || h != lastHeight_) {
    lastWidth_ = w;
    lastHeight_ = h;
    heldSince_ = now;
    return;
  }
  // A window dragged from 800 to 900 wide reloads after holding for 0.3 s; one dragged back to 800
  // matches the start size and does not.
  if ((w != startScreenWidth || h != startScreenHeight) && now - heldSince_ >= holdSeconds)
    SceneLoader::Restart();
}
