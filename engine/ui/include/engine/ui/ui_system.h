#pragma once
// The interface of one scene: lays out, draws and ray casts the canvas trees, and turns the
// engine's pointer events into calls on components (see pointer.h). Created by the first canvas
// (or the first GetSystem); dropped with the scene.
//
// Draw order: root canvases by sortingOrder, equal orders in scene order; within a canvas, depth
// first, a parent before its children, children in order, an object's graphics in component
// order. The ray cast takes the last raycast-target graphic in that order that contains the point
// and is not clipped away there. Where no interface graphic is hit, the world pickers are asked in
// the order they were added; the first object any of them names is the target.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/render/draw_list.h"
#include "engine/ui/pointer.h"

namespace engine {

class Scene;
class Object;
class Canvas;
class Graphic;

class UiSystem : public System {
 public:
  // Names the world object under a screen point, or null. The camera/physics layer adds one.
  using WorldPicker = std::function<Object*(Vec2 screenPx)>;

  explicit UiSystem(Scene& scene);

  int AddWorldPicker(WorldPicker picker);
  void RemoveWorldPicker(int id);

  struct Hit {
    Object* object = nullptr;  // null: no interface graphic there
    Graphic* graphic = nullptr;
    bool interactable = true;  // false: the hit blocks the pointer but nothing acts
  };
  // The interface graphic under a point (after a layout pass).
  Hit Raycast(Vec2 screenPx);
  // What a pointer event at this point goes to: an interactable interface object, else (when no
  // interface graphic is in the way) a world object, else null.
  Object* PickTarget(Vec2 screenPx);

  // Takes the engine pointer's queued events and dispatches them; refreshes the hover state of a
  // mouse that stands still while things move under it.
  void OnInput() override;
  void OnLateUpdate() override { Layout(); }

  // One event, as if it came from the queue.
  void Process(const PointerEvent& e);
  // Runs the layouts (deepest first) and holds scroll views in bounds.
  void Layout();
  // Appends the interface, after a layout pass. Called by the host after the world is drawn.
  void Draw(DrawList& list);

  std::vector<Canvas*> CanvasesInDrawOrder() const;
  Object* hovered() const { return hoverChain_.empty() ? nullptr : hoverChain_.front().get(); }
  Object* pressTarget() const { return press_.get(); }
  bool dragging() const { return dragging_; }

 private:
  void UpdateHover(Object* target, const PointerEventData& data);
  void ClearHover(const PointerEventData& data);
  PointerEventData DataAt(Vec2 position, Object* target) const;

  Scene& scene_;
  struct Picker {
    int id;
    WorldPicker pick;
  };
  std::vector<Picker> pickers_;
  int nextPickerId_ = 0;

  std::vector<Ref<Object>> hoverChain_;  // the hovered object first, then its ancestors
  Ref<Object> press_;                    // took the down; gets the up
  Ref<Object> clickHandler_;             // the click handler under the down
  Ref<Object> dragHandler_;
  bool pressing_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  Vec2 pressPosition_;
  Vec2 lastPosition_;
};

}  // namespace engine
