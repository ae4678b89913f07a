#pragma once
// Lets the player drag a scene object that has a collider around with the pointer, keeping the
// grip point.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer.h"

class Holder;

class DragAndDrop : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  engine::Ref<Holder> holder;
  bool isDragging = false;
  engine::Vec3 offset;

  void OnEdit() override;
  void Update() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

 private:
  engine::Vec3 GetMouseWorldPos() const;
};
