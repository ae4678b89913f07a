#pragma once
// Joins engine services that know nothing of each other, for every loaded scene: the interface is
// drawn over the world, and a pointer press that hits no interface reaches the world object under
// it (through the main camera and the physics world's trigger areas).
#include <cstdint>

#include "engine/core/system.h"
#include "engine/render/fwd.h"
#include "engine/runtime/fwd.h"

namespace app {

class SceneBridge : public engine::System {
 public:
  explicit SceneBridge(engine::Engine& engine) : engine_(engine) {}
  // Draws the scene's interface after the world on this render system.
  void DrawInterfaceOn(engine::RenderSystem& render);
  void OnInput() override;

 private:
  engine::Engine& engine_;
  std::uint64_t bridgedLoad_ = 0;
};

}  // namespace app
