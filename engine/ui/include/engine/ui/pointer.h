#pragma once
// The pointer (mouse or one finger) as the host reports it, and the interfaces through which
// components hear about it. The host appends what happened since the last frame; the scene's
// UiSystem takes the queue at the start of the frame, casts a ray for each event and calls the
// handlers. Positions are screen pixels from the bottom-left corner.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Services;
class Object;

struct PointerEvent {
  enum class Kind { Move, Down, Up, Wheel };
  Kind kind = Kind::Move;
  Vec2 position;
  Vec2 wheel;          // Wheel: notches, y > 0 away from the user
  bool touch = false;  // a finger: it hovers over nothing once lifted
};

class PointerInput {
 public:
  // At most this many events wait; older ones are dropped (a scene without an interface never
  // takes them).
  static constexpr std::size_t kMaxQueued = 256;

  // --- the host ---
  void Move(Vec2 position) { Push({PointerEvent::Kind::Move, position, {}, touch_}); }
  void Press(Vec2 position, bool touch = false) {
    Push({PointerEvent::Kind::Down, position, {}, touch});
  }
  void Release(Vec2 position, bool touch = false) {
    Push({PointerEvent::Kind::Up, position, {}, touch});
  }
  void Scroll(Vec2 notches) { Push({PointerEvent::Kind::Wheel, position_, notches, touch_}); }

  // --- readers: the state after the events queued so far ---
  Vec2 position() const { return position_; }
  bool pressed() const { return pressed_; }
  bool touch() const { return touch_; }

  // Hands out the queued events and empties the queue.
  std::vector<PointerEvent> TakeEvents() {
    std::vector<PointerEvent> out;
    out.swap(queue_);
    return out;
  }
  std::size_t queued() const { return queue_.size(); }

 private:
  void Push(PointerEvent e) {
    if (e.kind != PointerEvent::Kind::Wheel) position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) pressed_ = true;
    if (e.kind == PointerEvent::Kind::Up) pressed_ = false;
    if (e.kind == PointerEvent::Kind::Down || e.kind == PointerEvent::Kind::Up) touch_ = e.touch;
    if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin());
    queue_.push_back(e);
  }

  std::vector<PointerEvent> queue_;
  Vec2 position_;
  bool pressed_ = false;
  bool touch_ = false;
};

// The engine's pointer; it lives as long as the engine, across scene loads.
PointerInput& PointerOf(Services& engine);
// The running engine's pointer.
PointerInput& Pointer();

// What a handler is told.
struct PointerEventData {
  Vec2 position;       // now
  Vec2 delta;          // since the last event of this press (drags)
  Vec2 pressPosition;  // where the press began
  Vec2 wheel;          // scroll notches
  bool touch = false;
  Object* target = nullptr;  // the object that was hit (the handler's object or a child of it)
};

// Components implement the ones they need. An event goes to the object hit by the ray and, when
// that object has no component for it, to the nearest ancestor that has one; every enabled
// component of that object that implements the interface is called.
// Down goes to the object under the pointer; up goes to the object that took the down, wherever
// the pointer is; click follows an up over the same click handler that was under the down.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Enter and leave go to every object between the one under the pointer and the root, as the
// pointer crosses into or out of them; a lifted finger leaves everything.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerLeaveHandler {
 public:
  virtual ~IPointerLeaveHandler() = default;
  virtual void OnPointerLeave(const PointerEventData& e) = 0;
};
// A drag begins once a held pointer has moved kDragThreshold pixels. When the drag handler is
// another object than the one that took the down, that one gets its up at once and no click.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData& /*e*/) {}
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

inline constexpr float kDragThreshold = 10;

}  // namespace engine
