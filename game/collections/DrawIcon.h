#pragma once
// Shows one kind's current picture on an image widget.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class ElementType;
class ManCollection;

class DrawIcon : public engine::Component {
 public:
  engine::Ref<ManCollection> manEmoji;
  engine::Ref<engine::UiImage> iconImg;
  engine::Ref<ElementType> elementType;

  void OnCreate() override;
  void Start() override;
  void Set();
};
