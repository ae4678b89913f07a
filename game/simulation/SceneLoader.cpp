/*
 * Loads the active scene again by its index; with no current engine it does nothing.
 */
#include "game/simulation/SceneLoader.h"

#include "engine/runtime/engine.h"
#include "game/diagnostics/L.h"

void SceneLoader::Restart() {
  L::O();
  if (auto* e = engine::Engine::TryCurrent()) e->LoadScene(e->activeSceneIndex());
}
