#pragma once
// Lets the player drag a scene object that has a collider around with the pointer, keeping the
// grip point.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"

class DragAndDrop : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  bool isDragging() const { return grip_ != nullptr; }

  void Update() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

 private:
  engine::Vec3 GetMouseWorldPos() const;

  // While dragged: where the object sits from the pointer. Only then, as a crowd has one of
  // these per element and the player drags one at a time.
  std::unique_ptr<engine::Vec3> grip_;
};
