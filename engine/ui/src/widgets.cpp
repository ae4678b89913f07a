/*
 * Gives buttons, sliders and scroll views their behaviour on top of the pointer calls from
 * UiSystem. Selectable keeps pressed and hovered flags, which CurrentTint turns into the colour
 * used for drawing. A slider's value changes go through Set, which limits, stores, shows and
 * reports them. A scroll view moves its content by the anchored position, and Clamp, which also
 * runs with each layout, pulls it back to the view's edges and places the bar.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {

// --- Selectable ---

bool Selectable::IsInteractable() const {
  return interactable && GroupStateOf(object()).interactable;
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().GetComponent<Graphic>();
}

Color Selectable::CurrentTint() const {
  // The order is the priority: disabled beats pressed, and pressed beats hovered.
  if (!IsInteractable()) return disabledColor;
  if (pressed_) return pressedColor;
  if (hovered_) return highlightedColor;
  return normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}
// Not tied to IsInteractable, so a control that is switched off while held does not stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerLeave(const PointerEventData&) { hovered_ = false; }

void Selectable::OnDisable() {
  // A disabled component is sent no release or leave and Draw no longer updates its tint, so both
  // are reset here.
  pressed_ = hovered_ = false;
  if (Graphic* g = graphic()) g->SetTint(Color::White());
}

void Button::OnPointerClick(const PointerEventData&) {
  // Asked again at the click, because a group may have been switched off since the press.
  if (IsInteractable()) Click();
}

// --- Slider ---

namespace {
bool IsHorizontal(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool IsReversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::Clamped(float v) const {
  // std::clamp needs ordered limits. With a minimum of 5 and a maximum of 3 the upper limit
  // becomes 5, and so does the value.
  float hi = std::max(min_, max_);
  v = std::clamp(v, min_, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  // NaN equals nothing, so it would get past the comparison below and be stored.
  if (std::isnan(v)) {
    Log::Warning("Slider '" + name() + "': a value that is not a number is ignored");
    return;
  }
  float c = Clamped(v);
  // No change means no call, so a listener that sets the same value again does not start a loop.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range counts as 0, which also avoids dividing by zero.
  if (max_ <= min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '" + name() + "': a minimum that is not a number is ignored");
    return;
  }
  if (v == min_) return;
  min_ = v;
  Set(value_, true);
  // Needed even when the value stays, because its share of the range moves: 5 in 0 to 10 is 0.5,
  // but in 4 to 10 it is about 0.17.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '" + name() + "': a maximum that is not a number is ignored");
    return;
  }
  if (v == max_) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  // Applies the new rule to the current value, so switching it on turns 2.6 into 3 and tells the
  // listeners.
  Set(value_, true);
}

// The value is shown through anchors alone, so it keeps its place when the parent changes size.
// Reversed at 0.25, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int axis = IsHorizontal(direction) ? 0 : 1;
  const bool rev = IsReversed(direction);
  auto at = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    if (rev)
      at(fill->anchorMin) = 1 - t;
    else
      at(fill->anchorMax) = t;
  }
  if (RectTransform* handle = handleRect.get()) {
    at(handle->anchorMin) = at(handle->anchorMax) = rev ? 1 - t : t;
  }
}

void Slider::SetFromPointer(Vec2 screenPx) {
  // The handle's anchors are fractions of its parent, so the pointer is measured in that same
  // rect; the fill's parent and then the slider's own rect stand in for it.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  if (!area) area = object().GetComponent<RectTransform>();
  if (!area) return;
  Rect r;
  Affine2 m;
  area->Frame(r, m);
  bool ok = false;
  Vec2 local = m.Inverse(&ok).Apply(screenPx);
  if (!ok) return;
  const bool horizontal = IsHorizontal(direction);
  const float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  // With r.x = -100 and a length of 200, a local x of -50 gives 0.25. Points outside the area are
  // limited by SetNormalizedValue.
  float t = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
  if (IsReversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

// --- ScrollView ---

RectTransform* ScrollView::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return object().GetComponent<RectTransform>();
}

void ScrollView::SetContent(RectTransform* newContent) {
  content = newContent;
  Clamp();
}

// Expresses the content's box in the view's units by way of the screen, so the two can be compared
// whatever their scales. Returns false when either is missing or the view is scaled to nothing.
bool ScrollView::Bounds(Rect& contentOut, Rect& viewOut) const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return false;
  Rect vr, cr;
  Affine2 vm, cm;
  view->Frame(vr, vm);
  c->Frame(cr, cm);
  bool ok = false;
  Affine2 toView = vm.Inverse(&ok) * cm;
  if (!ok) return false;
  contentOut = TransformedBounds(toView, cr);
  viewOut = vr;
  return true;
}

void ScrollView::MoveContent(Vec2 viewportDelta) {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return;
  // The anchored position is in units of the content's parent, so the move goes from view units to
  // the screen and from there into that parent.
  Vec2 screen = view->LocalToScreen().ApplyVector(viewportDelta);
  Rect pr;
  Affine2 pm;
  ParentFrame(c->object(), pr, pm);
  bool ok = false;
  Affine2 inv = pm.Inverse(&ok);
  if (ok) c->anchoredPosition += inv.ApplyVector(screen);
}

void ScrollView::Clamp() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  Vec2 off;
  if (horizontal) {
    // Content larger than the view may leave no gap at either edge; smaller content is held at the
    // left, and below at the top. Vertically, content from -220 to 80 in a view from 0 to 100 is
    // moved up by 20.
    if (cb.width >= vb.width) {
      if (cb.x > vb.x)
        off.x = vb.x - cb.x;
      else if (cb.x + cb.width < vb.x + vb.width)
        off.x = vb.x + vb.width - (cb.x + cb.width);
    } else {
      off.x = vb.x - cb.x;
    }
  }
  if (vertical) {
    const float ctop = cb.y + cb.height, vtop = vb.y + vb.height;
    if (cb.height >= vb.height) {
      if (ctop < vtop)
        off.y = vtop - ctop;
      else if (cb.y > vb.y)
        off.y = vb.y - cb.y;
    } else {
      off.y = vtop - ctop;
    }
  }
  // Differences this small are rounding and would nudge the content at each layout.
  if (std::fabs(off.x) > 1e-4f || std::fabs(off.y) > 1e-4f) MoveContent(off);
  PlaceVerticalBar();
}

void ScrollView::PlaceVerticalBar() {
  RectTransform* bar = verticalBar.get();
  if (!bar) return;
  Rect cb, vb;
  // The half unit keeps rounding from showing a bar for content that just fits.
  bool scrolls = vertical && Bounds(cb, vb) && cb.height > vb.height + 0.5f;
  if (bar->object().activeSelf() != scrolls) bar->object().SetActive(scrolls);
  if (!scrolls) return;
  // A view of 100 over content of 400 gives a share of 0.25; scrolled to the top, the bar spans
  // 0.75 to 1.
  float share = vb.height / cb.height;
  float bottom = verticalNormalizedPosition() * (1 - share);
  bar->anchorMin = {1, bottom};
  bar->anchorMax = {1, bottom + share};
  bar->sizeDelta.y = 0;
  bar->anchoredPosition.y = 0;
  bar->pivot = {1, 0.5f};
}

void ScrollView::ScrollBy(Vec2 delta) {
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  MoveContent(delta);
  Clamp();
}

float ScrollView::verticalNormalizedPosition() const {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return 1;
  float hidden = cb.height - vb.height;
  if (hidden <= 0) return 1;
  // 1 is the top and 0 the bottom. Content of 300 starting at -200 in a view from 0 to 100 hides
  // 200 and gives 200 / 200 = 1.
  return Clamp01((vb.y - cb.y) / hidden);
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  float hidden = cb.height - vb.height;
  if (hidden <= 0) return;
  // Solves the same formula for the content's lower edge and moves by what is missing. The bar
  // follows at the next Clamp.
  MoveContent({0, vb.y - Clamp01(t) * hidden - cb.y});
}

void ScrollView::OnBeginDrag(const PointerEventData&) {}

void ScrollView::OnDrag(const PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!view) return;
  bool ok = false;
  Affine2 inv = view->LocalToScreen().Inverse(&ok);
  // Turned into view units without the translation, so the content stays under the pointer at any
  // canvas scale.
  if (ok) ScrollBy(inv.ApplyVector(e.delta));
}

void ScrollView::OnScroll(const PointerEventData& e) {
  // A positive wheel y moves the content down, which brings its upper part into view.
  Vec2 d{-e.wheel.x * scrollSensitivity, -e.wheel.y * scrollSensitivity};
  // A plain wheel still moves a view that scrolls only sideways.
  if (horizontal && !vertical && d.x == 0) d.x = d.y;
  ScrollBy(d);
}

}  // namespace engine
