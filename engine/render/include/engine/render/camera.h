#pragma once
// The world camera: orthographic, looking along +z at the x-y plane from its object's position.
// The view is laid on a rectangle of the screen (all of it unless viewRect says less), centred on
// the object's position; orthographicSize is the half-height of that rectangle in world units and
// its width follows the rectangle's aspect ratio. Screen points are pixels from the bottom-left
// corner of the screen; view points run 0..1 from the left and bottom edges of the rectangle.
// Sprites outside the rectangle are still drawn: it places the view, it does not clip it. The
// object's z rotation turns the view (the game leaves it at 0).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // The part of the screen the view is laid on, in fractions of the screen's width and height
  // from its bottom-left corner: an interface that covers bands of the screen leaves the view
  // the rest. A rectangle of no size counts as the whole screen.
  Rect viewRect{0, 0, 1, 1};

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

  // WorldToScreenPoint for many points of one frame: the camera's part worked out once.
  struct ScreenProjection {
    Rect view;
    float halfWidth, halfHeight;
    Vec3 centre;
    float rotation;
    Vec3 operator()(Vec3 world) const;
  };
  ScreenProjection ProjectionFor(Vec2 screenSize) const;

  // Width over height of a rectangle of this size; 1 when it has no size yet.
  static float Aspect(Vec2 size);
  // The view's rectangle in pixels on a screen of this size.
  Rect ViewPixels(Vec2 screenSize) const;
  // Screen pixels per world unit for a screen of this size.
  float PixelsPerUnit(Vec2 screenSize) const;

  // The first active and enabled camera of the running engine's scene, in scene order; null when
  // there is none (or no engine).
  static Camera* main();
};

}  // namespace engine
