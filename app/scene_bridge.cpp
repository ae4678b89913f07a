/*
 * Hooks the current scene's interface into drawing and world picking, looking its systems up when
 * they are needed because a load can replace them.
 */
#include "app/scene_bridge.h"

#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace app {

void SceneBridge::DrawInterfaceOn(engine::RenderSystem& render) {
  render.AddOverlay([this](engine::DrawList& list) {
    if (auto* ui = engine_.scene().FindSystem<engine::UiSystem>()) ui->Draw(list);
  });
}

void SceneBridge::OnInput() {
  // Adds one picker per load; while the scene has no UiSystem, bridgedLoad_ stays behind and the
  // next call tries again.
  if (bridgedLoad_ == engine_.loadCount()) return;
  auto* ui = engine_.scene().FindSystem<engine::UiSystem>();
  if (!ui) return;
  bridgedLoad_ = engine_.loadCount();
  engine::Scene* scene = &engine_.scene();
  ui->AddWorldPicker([scene](engine::Vec2 screenPx) -> engine::Object* {
    engine::Camera* camera = engine::Camera::main();
    auto* physics = scene->FindSystem<engine::PhysicsSystem>();
    // Without a camera or physics the press hits nothing in the world.
    if (!camera || !physics) return nullptr;
    engine::Vec3 world = camera->ScreenToWorldPoint({screenPx.x, screenPx.y, 0});
    return physics->ObjectAt(world.xy());
  });
}

}  // namespace app
