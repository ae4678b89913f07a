#include "engine/render/camera.h"

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"

namespace engine {

Vec2 Camera::ScreenSize() {
  Services* e = Services::TryCurrent();
  if (!e) return {0, 0};
  return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

float Camera::Aspect(Vec2 screenSize) {
  return screenSize.x > 0 && screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
  return orthographicSize > 0 && screenSize.y > 0 ? screenSize.y / (2 * orthographicSize) : 0.0f;
}

Vec3 Camera::ViewCentre() const {
  Vec3 c = transform().position();
  if (viewRaise == 0) return c;
  Vec2 up = Rotate({0, viewRaise * orthographicSize}, transform().rotation());
  return {c.x + up.x, c.y + up.y, c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport, Vec2 screenSize) const {
  float halfH = orthographicSize;
  float halfW = halfH * Aspect(screenSize);
  Vec2 offset =
      Rotate({(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH}, transform().rotation());
  Vec3 c = ViewCentre();
  return {c.x + offset.x, c.y + offset.y, c.z + viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const {
  float vx = screenSize.x > 0 ? screen.x / screenSize.x : 0.5f;
  float vy = screenSize.y > 0 ? screen.y / screenSize.y : 0.5f;
  return ViewportToWorldPoint({vx, vy, screen.z}, screenSize);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world, Vec2 screenSize) const {
  float halfH = orthographicSize;
  float halfW = halfH * Aspect(screenSize);
  Vec3 c = ViewCentre();
  Vec2 d = Rotate((world - c).xy(), -transform().rotation());
  // A camera of no size sees everything at its centre rather than dividing by zero.
  float vx = halfW > 0 ? d.x / (2 * halfW) + 0.5f : 0.5f;
  float vy = halfH > 0 ? d.y / (2 * halfH) + 0.5f : 0.5f;
  return {vx, vy, world.z - c.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  Vec3 v = WorldToViewportPoint(world, screenSize);
  return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Camera* Camera::main() {
  Services* e = Services::TryCurrent();
  if (!e) return nullptr;
  for (auto& o : e->scene().objects())
    for (Camera* cam : o->GetComponents<Camera>())
      if (cam->isActiveAndEnabled()) return cam;
  return nullptr;
}

}  // namespace engine
