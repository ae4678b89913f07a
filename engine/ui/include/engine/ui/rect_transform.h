#pragma once
// Rectangles of the interface. Every interface object has a frame whose origin is its pivot; its
// rectangle in that frame comes from the parent's rectangle, the anchors and the size. The
// object's Transform applies on top: localPosition is an extra offset in the parent's units, and
// localScale and the rotation act about the pivot, so appear and pulse animations of interface
// objects work like those of world objects.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this after o.
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr float Determinant() const { return a * d - b * c; }
  // A map that squashes everything to a line or a point (a zero scale) has no inverse; the
  // identity stands in, and `ok` says so.
  Affine2 Inverse(bool* ok = nullptr) const;

  static constexpr Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotation(float degrees);
};

// The axis-aligned box around a rectangle carried through a map.
Rect TransformedBounds(const Affine2& m, const Rect& r);

class RectTransform : public Component {
 public:
  // Anchors in parent-relative units 0..1; equal anchors pin a corner point, different anchors
  // stretch with the parent.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Pivot position relative to the anchors' reference point, in parent units.
  Vec2 anchoredPosition{};
  // Size beyond the anchors' span (the whole size when the anchors are equal).
  Vec2 sizeDelta{100, 100};

  // Convenience set-ups used by scene builders.
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchors at one point, with the given size and position.
  void Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
  }
  // Fills the parent, inset by nothing.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
  }

  // The rectangle in the object's own frame (pivot at the origin), in reference pixels.
  Rect rect() const;
  Vec2 size() const {
    Rect r = rect();
    return {r.width, r.height};
  }
  // Sets sizeDelta so that the rectangle gets this width / height under the current anchors.
  void SetWidth(float width);
  void SetHeight(float height);

  // Own frame to screen pixels (origin bottom-left).
  Affine2 LocalToScreen() const;
  Vec2 ScreenToLocal(Vec2 screenPx) const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> ScreenCorners() const;
  // The axis-aligned bounds of the corners.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screenPx) const;
  // The pivot on screen; setting it moves anchoredPosition (flying copies, drag handles).
  Vec2 PivotScreenPosition() const;
  void SetPivotScreenPosition(Vec2 screenPx);

  // The nearest ancestor with a rectangle (a RectTransform or a canvas), or null.
  RectTransform* parentRect() const;
  // The root canvas of this object's tree, or null.
  Canvas* canvas() const;

  // One step of the frame chain: the frame (rectangle and map to the screen) of this object
  // inside a parent frame. The interface walk uses it top-down instead of asking every object.
  void ComputeFrame(const Rect& parentRect, const Affine2& parentToScreen, Rect& rectOut,
                    Affine2& toScreenOut) const;

  // The frame this object's children are laid out in. For a root canvas it is the screen.
  void Frame(Rect& rectOut, Affine2& toScreenOut) const;
};

// The frame of the object: its RectTransform's, or a canvas' (screen), or, for an object without
// either, that of its nearest ancestor with one; the screen at canvas scale when there is none.
void FrameOf(const Object& o, Rect& rectOut, Affine2& toScreenOut);
// The frame `o` is laid out in: its parent's, or the screen for a root.
void ParentFrame(const Object& o, Rect& rectOut, Affine2& toScreenOut);

}  // namespace engine
