#pragma once
// The world camera: orthographic, looking along +z at the x-y plane from its object's position.
// orthographicSize is the half-height of the view in world units; the width follows the screen's
// aspect ratio. Screen points are pixels from the bottom-left corner; view points run 0..1 from
// the left and bottom edges. The object's z rotation turns the view (the game leaves it at 0).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // Raises the view above the object's position by this fraction of the half-height (along the
  // view's own up), so the view's centre follows the size: a band at the top of the screen that
  // an interface covers then hides the same share of the view at every size.
  float viewRaise = 0;

  // The screen size used by the conversions: the running engine's screen.
  static Vec2 ScreenSize();

  // Screen pixels plus a depth (distance in front of the camera) to a world point. Depth only
  // moves z: the projection is orthographic.
  Vec3 ScreenToWorldPoint(Vec3 screenPxAndDepth) const {
    return ScreenToWorldPoint(screenPxAndDepth, ScreenSize());
  }
  Vec3 ScreenToWorldPoint(Vec3 screenPxAndDepth, Vec2 screenSize) const;
  // World point to view coordinates (0..1 across the view); z is the depth in front of the camera.
  Vec3 WorldToViewportPoint(Vec3 world) const { return WorldToViewportPoint(world, ScreenSize()); }
  Vec3 WorldToViewportPoint(Vec3 world, Vec2 screenSize) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const {
    return ViewportToWorldPoint(viewport, ScreenSize());
  }
  Vec3 ViewportToWorldPoint(Vec3 viewport, Vec2 screenSize) const;
  Vec3 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, ScreenSize()); }
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;

  // Width over height of the screen; 1 when the screen has no size yet.
  static float Aspect(Vec2 screenSize);
  // Screen pixels per world unit for a screen of this size.
  float PixelsPerUnit(Vec2 screenSize) const;

  // The first active and enabled camera of the running engine's scene, in scene order; null when
  // there is none (or no engine).
  static Camera* main();

 private:
  // The world point at the centre of the view.
  Vec3 ViewCentre() const;
};

}  // namespace engine
