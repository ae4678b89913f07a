/*
 * Converts between world points, view coordinates (0 to 1 across the view) and screen pixels for a
 * camera sized by half its view height, and finds the scene's active camera. The conversions start
 * from the pixel rectangle ViewPixels gives. Screen points become view coordinates and then world
 * points; the way back goes through ToViewport with values gathered by ProjectionFor. The two
 * directions are inverses, so a change to one needs the same change in the other.
 */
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

float Camera::Aspect(Vec2 size) { return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f; }

Rect Camera::ViewPixels(Vec2 screenSize) const {
  // A viewRect without area means the whole screen.
  Rect r = viewRect.width > 0 && viewRect.height > 0 ? viewRect : Rect{0, 0, 1, 1};
  return {r.x * screenSize.x, r.y * screenSize.y, r.width * screenSize.x, r.height * screenSize.y};
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
  float height = ViewPixels(screenSize).height;
  // A view 720 pixels high with orthographicSize 5 shows 10 units, so 72 pixels each.
  return orthographicSize > 0 && height > 0 ? height / (2 * orthographicSize) : 0.0f;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport, Vec2 screenSize) const {
  Rect view = ViewPixels(screenSize);
  float halfH = orthographicSize;
  float halfW = halfH * Aspect({view.width, view.height});
  // Maps 0..1 to -1..1 around the centre: 0.5 gives no offset, 1 the full half size.
  Vec2 offset =
      Rotate({(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH}, transform().rotation());
  Vec3 c = transform().position();
  return {c.x + offset.x, c.y + offset.y, c.z + viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, Vec2 screenSize) const {
  Rect view = ViewPixels(screenSize);
  // An empty view has no pixels to measure by, so its centre is used.
  float vx = view.width > 0 ? (screen.x - view.x) / view.width : 0.5f;
  float vy = view.height > 0 ? (screen.y - view.y) / view.height : 0.5f;
  return ViewportToWorldPoint({vx, vy, screen.z}, screenSize);
}

Camera::ScreenProjection Camera::ProjectionFor(Vec2 screenSize) const {
  Rect view = ViewPixels(screenSize);
  float halfH = orthographicSize;
  return {view, halfH * Aspect({view.width, view.height}), halfH, transform().position(),
          transform().rotation()};
}

namespace {
// World point to view coordinates (0..1 across the view); z is the depth in front of the camera.
Vec3 ToViewport(const Camera::ScreenProjection& p, Vec3 world) {
  // Undoes ViewportToWorldPoint in reverse order: the centre is taken off first, then the
  // rotation.
  Vec2 d = Rotate((world - p.centre).xy(), -p.rotation);
  // A camera of no size sees everything at its centre rather than dividing by zero.
  float vx = p.halfWidth > 0 ? d.x / (2 * p.halfWidth) + 0.5f : 0.5f;
  float vy = p.halfHeight > 0 ? d.y / (2 * p.halfHeight) + 0.5f : 0.5f;
  return {vx, vy, world.z - p.centre.z};
}
}  // namespace

Vec3 Camera::ScreenProjection::operator()(Vec3 world) const {
  Vec3 v = ToViewport(*this, world);
  return {view.x + v.x * view.width, view.y + v.y * view.height, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world, Vec2 screenSize) const {
  return ToViewport(ProjectionFor(screenSize), world);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  return ProjectionFor(screenSize)(world);
}

Camera* Camera::main() {
  Services* e = Services::TryCurrent();
  if (!e) return nullptr;
  // With several active cameras, the first in the scene's object order wins.
  for (auto& o : e->scene().objects())
    for (Camera* cam : o->GetComponents<Camera>())
      if (cam->isActiveAndEnabled()) return cam;
  return nullptr;
}

}  // namespace engine
