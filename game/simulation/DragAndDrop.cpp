#include "game/simulation/DragAndDrop.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"

engine::Vec3 DragAndDrop::GetMouseWorldPos() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  engine::Vec2 p = engine::Pointer().position();
  return camera->ScreenToWorldPoint({p.x, p.y, 0});
}

void DragAndDrop::OnPointerDown(const engine::PointerEventData&) {
  SetInFramePass(true);
  grip_ = std::make_unique<engine::Vec3>(transform().position() - GetMouseWorldPos());
}

void DragAndDrop::OnPointerUp(const engine::PointerEventData&) { grip_.reset(); }

void DragAndDrop::Update() {
  // Between drags there is nothing to do each frame: out of the frame pass until the next grip.
  if (!grip_) return SetInFramePass(false);
  engine::Vec3 p = GetMouseWorldPos();
  transform().SetPosition({p.x + grip_->x, p.y + grip_->y, 0});
}
