/*
 * Moves the holder's transform with the pointer between press and release. The press records the
 * grip offset and enters the frame pass; the release only clears the flag, and the next Update
 * leaves the pass.
 */
#include "game/simulation/DragAndDrop.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "game/Holder.h"

void DragAndDrop::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

engine::Vec3 DragAndDrop::GetMouseWorldPos() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  engine::Vec2 p = engine::Pointer().position();
  return camera->ScreenToWorldPoint({p.x, p.y, 0});
}

void DragAndDrop::OnPointerDown(const engine::PointerEventData&) {
  if (!holder || !holder->tr) return;
  isDragging = true;
  SetInFramePass(true);
  // An object at (3, 2) gripped at (2.5, 2) gives an offset of (0.5, 0); Update adds it back, so
  // the object does not jump to the pointer.
  offset = holder->tr->position() - GetMouseWorldPos();
}

void DragAndDrop::OnPointerUp(const engine::PointerEventData&) { isDragging = false; }

void DragAndDrop::Update() {
  // Between drags there is nothing to do each frame: out of the frame pass until the next grip.
  if (!isDragging) return SetInFramePass(false);
  if (!holder || !holder->tr) return;
  engine::Vec3 p = GetMouseWorldPos();
  holder->tr->SetPosition({p.x + offset.x, p.y + offset.y, 0});
}
