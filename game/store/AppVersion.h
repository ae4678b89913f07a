#pragma once
// A label that shows the application's version.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class AppVersion : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  void OnEdit() override;
  void Start() override;
};
