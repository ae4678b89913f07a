#pragma once
// Reloads the scene: every component is built again from its edit-time state.
class SceneLoader {
 public:
  static void Restart();
};
