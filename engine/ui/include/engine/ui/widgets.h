#pragma once
// The controls: buttons, sliders, scroll views, pointer relays and clipping masks.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A control that reacts to the pointer and tints its graphic by state. It acts only while
// interactable and while every canvas group above it is interactable.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerLeaveHandler {
 public:
  bool interactable = true;
  // The graphic that shows the state; empty: the first graphic on the same object.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }
  Graphic* graphic() const;
  // The tint for the current state; the interface walk hands it to the graphic before drawing.
  Color CurrentTint() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerLeave(const PointerEventData& e) override;

  // Drops the pressed and hover state and the tint.
  void OnDisable() override;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // Fires onClick, whatever the state: code "presses" the button this way.
  void Click() { onClick.Invoke(); }
  void OnPointerClick(const PointerEventData& e) override;
};

// A value between a minimum and a maximum. Every way in clamps; listeners hear only about real
// changes, also when a new limit clamps the value. Drawn through optional children: a fill whose
// anchors grow with the value and a handle that sits at it.
class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;

  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  void SetNormalizedValue(float t);
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Start() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  float Clamped(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 screenPx);

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool whole_ = false;
};

// Clips what its children draw (and where the pointer can hit them) to its rectangle.
class RectMask : public Component {};

// A window onto a larger content rectangle, moved by dragging and by the wheel and held inside
// the content's bounds: content at least as large as the viewport always covers it; smaller
// content sits at the top (vertical) or left (horizontal). The children of the scroll view's
// object are clipped to the viewport.
class ScrollView : public Component, public IDragHandler, public IScrollHandler {
 public:
  Ref<RectTransform> content;
  // Empty: the scroll view's own rectangle.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  // A bar inside the view, along its right edge, that shows the share of the content in view and
  // where the view is; hidden while nothing scrolls. Laid out by Clamp, through its anchors.
  Ref<RectTransform> verticalBar;
  float scrollSensitivity = 40;  // reference pixels per wheel notch

  // Swaps what is scrolled; the new content keeps its position, held in bounds.
  void SetContent(RectTransform* newContent);
  RectTransform* viewRect() const;

  // Moves the content by a vector in the viewport's units, then holds it in bounds.
  void ScrollBy(Vec2 delta);
  // Holds the content in bounds (run by the UiSystem every frame, after layouts).
  void Clamp();
  // 1: the top of the content shows, 0: its bottom. 1 when nothing can scroll.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

 private:
  // Content bounds and the viewport rectangle, in the viewport's frame.
  bool Bounds(Rect& contentOut, Rect& viewOut) const;
  void MoveContent(Vec2 viewportDelta);
  void PlaceVerticalBar();
};

// Relays pointer notifications of its object to events that the scene binds.
class PointerRelay : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerLeaveHandler {
 public:
  Event<> onPointerDown;
  Event<> onPointerUp;
  Event<> onPointerEnter;
  Event<> onPointerLeave;

  void OnPointerDown(const PointerEventData&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { onPointerUp.Invoke(); }
  void OnPointerEnter(const PointerEventData&) override { onPointerEnter.Invoke(); }
  void OnPointerLeave(const PointerEventData&) override { onPointerLeave.Invoke(); }
};

}  // namespace engine
