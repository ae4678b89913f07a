#pragma once
// The on-screen indicator of one kind: its picture and live count.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ElementType;

class ElementIndicator : public engine::Component {
 public:
  engine::Ref<engine::UiImage> img;
  engine::Ref<engine::Text> elementCountText;
  engine::Ref<ElementType> type;

  void OnCreate() override;
  void Start() override { UpdateIcon(); }
  void UpdateIcon();
  void SetCountText(const std::string& value);
};
