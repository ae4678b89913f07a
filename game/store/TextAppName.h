#pragma once
// A label that shows the application's product name.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class TextAppName : public engine::Component {
 public:
  engine::Ref<engine::Text> titleText;

  void OnEdit() override;
  void Start() override;
};
