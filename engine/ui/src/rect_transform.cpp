/*
 * Works out where interface rects lie on the screen. A frame is a rect in the object's own units,
 * plus a matrix from those units to screen pixels. FrameOf and ParentFrame call each other up the
 * tree until a root canvas or the screen ends the climb, and ComputeFrame then adds one level at a
 * time on the way back. No frame is stored, so each query climbs again and sees the fields as they
 * are now, and the setters solve the same sums backwards.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"

namespace engine {

// All four corners are needed because a turn can make any of them the outermost: a 10 by 10 square
// turned by 45 degrees has a box about 14.1 wide.
Rect TransformedBounds(const Affine2& m, const Rect& r) {
  Vec2 p[] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
              m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (Vec2 q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// A matrix that flattens everything, such as one with a scale of 0, has no inverse. The identity
// is returned then, so a caller that must not go on with it has to pass `ok`.
Affine2 Affine2::Inverse(bool* ok) const {
  float det = Determinant();
  if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
    if (ok) *ok = false;
    return {};
  }
  if (ok) *ok = true;
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::Rotation(float degrees) {
  if (degrees == 0) return {};
  float r = degrees * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

namespace {

// The frame for objects at the top of the tree without a root canvas: the screen in reference
// units, so 1920 pixels at a scale of 1.5 are 1280 units.
void ScreenFrame(const Object& o, Rect& rectOut, Affine2& toScreenOut) {
  const Services& e = o.scene().services();
  float s = CanvasScaleFor(kReferenceResolution, e.screenWidth(), e.screenHeight());
  rectOut = {0, 0, static_cast<float>(e.screenWidth()) / s,
             static_cast<float>(e.screenHeight()) / s};
  toScreenOut = Affine2::Scaling({s, s});
}

}  // namespace

void ParentFrame(const Object& o, Rect& rectOut, Affine2& toScreenOut) {
  if (o.parent())
    FrameOf(*o.parent(), rectOut, toScreenOut);
  else
    ScreenFrame(o, rectOut, toScreenOut);
}

void FrameOf(const Object& o, Rect& rectOut, Affine2& toScreenOut) {
  if (const Canvas* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) {
    rectOut = c->rect();
    float s = c->scaleFactor();
    toScreenOut = Affine2::Scaling({s, s});
    return;
  }
  if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
    Rect pr;
    Affine2 pm;
    ParentFrame(o, pr, pm);
    rt->ComputeFrame(pr, pm, rectOut, toScreenOut);
    return;
  }
  // A plain object hands on its parent's frame unchanged; its own position, rotation and scale do
  // not count.
  ParentFrame(o, rectOut, toScreenOut);
}

void RectTransform::ComputeFrame(const Rect& pr, const Affine2& parentToScreen, Rect& rectOut,
                                 Affine2& toScreenOut) const {
  // The anchors are fractions of the parent's rect and sizeDelta is added to the span between
  // them. With anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives a width of 180.
  Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  Vec2 span = aMax - aMin;
  Vec2 sz = span + sizeDelta;
  Vec2 pivotPos{aMin.x + span.x * pivot.x + anchoredPosition.x,
                aMin.y + span.y * pivot.y + anchoredPosition.y};
  // The pivot is the origin of the rect's own units, so a width of 180 with a pivot of 0.5 starts
  // at -90.
  rectOut = {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};

  const Transform& t = transform();
  Vec3 lp = t.localPosition();
  Vec3 ls = t.localScale();
  // Applied from right to left: scale, turn, then move to the pivot. Scaling and turning therefore
  // leave the pivot where it is.
  Affine2 local = Affine2::Translation(pivotPos + lp.xy()) * Affine2::Rotation(t.localRotation()) *
                  Affine2::Scaling({ls.x, ls.y});
  toScreenOut = parentToScreen * local;
}

void RectTransform::Frame(Rect& rectOut, Affine2& toScreenOut) const {
  FrameOf(object(), rectOut, toScreenOut);
}

Rect RectTransform::rect() const {
  Rect r;
  Affine2 m;
  Frame(r, m);
  return r;
}

Affine2 RectTransform::LocalToScreen() const {
  Rect r;
  Affine2 m;
  Frame(r, m);
  return m;
}

// Solves ComputeFrame's size for sizeDelta: a width of 100 with anchors 0.25 and 0.75 in a parent
// 300 wide needs 100 - 150 = -50.
void RectTransform::SetWidth(float width) {
  Rect pr;
  Affine2 pm;
  ParentFrame(object(), pr, pm);
  sizeDelta.x = width - (anchorMax.x - anchorMin.x) * pr.width;
}

void RectTransform::SetHeight(float height) {
  Rect pr;
  Affine2 pm;
  ParentFrame(object(), pr, pm);
  sizeDelta.y = height - (anchorMax.y - anchorMin.y) * pr.height;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPx) const {
  return LocalToScreen().Inverse().Apply(screenPx);
}

// The corners go round from the rect's own origin corner: lower left, upper left, upper right,
// lower right, with y upwards.
std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  Rect r;
  Affine2 m;
  Frame(r, m);
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
          m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
}

Rect RectTransform::ScreenRect() const {
  auto c = ScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Tested in the rect's own units, so a turned rect is matched exactly and not by its screen box.
// One that is scaled to nothing contains no point.
bool RectTransform::ContainsScreenPoint(Vec2 screenPx) const {
  Rect r;
  Affine2 m;
  Frame(r, m);
  bool ok = false;
  Affine2 inv = m.Inverse(&ok);
  return ok && r.Contains(inv.Apply(screenPx));
}

Vec2 RectTransform::PivotScreenPosition() const { return LocalToScreen().Apply({0, 0}); }

void RectTransform::SetPivotScreenPosition(Vec2 screenPx) {
  Vec2 now = PivotScreenPosition();
  Rect pr;
  Affine2 pm;
  ParentFrame(object(), pr, pm);
  // Only the difference goes through the parent's matrix, without its translation: 10 pixels under
  // a parent scale of 2 move the anchored position by 5.
  anchoredPosition += pm.Inverse().ApplyVector(screenPx - now);
}

RectTransform* RectTransform::parentRect() const {
  for (Object* p = object().parent(); p; p = p->parent())
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::canvas() const { return RootCanvasOf(object()); }

}  // namespace engine
