#include "scene/game_scene.h"

namespace scene {

void RegisterGameScene(engine::Engine& engine) {
  engine.RegisterScene(kGameSceneIndex, [](engine::Scene&) {});
}

}  // namespace scene
