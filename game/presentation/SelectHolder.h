#pragma once
// A group of buttons of which exactly one is selected once the group has started.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ButtonActive;

class SelectHolder : public engine::Component {
 public:
  std::vector<engine::Ref<ButtonActive>> buttonActiveList;  // the first is selected at start
  engine::Ref<ButtonActive> selectButtonActive;

  void Start() override;
  void Select(ButtonActive* buttonActive);
};
