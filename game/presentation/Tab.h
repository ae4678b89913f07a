#pragma once
// One tab button: a tap makes its panel the one shown and scrolled.
#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Holder;

class Tab : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button takes the taps
  engine::Ref<engine::Object> content;
  engine::Ref<engine::RectTransform> contentRt;  // what the scroll view scrolls

  void OnEdit() override;
  void Start() override;
  void Activate();
  void ShowContent(bool show);
};
