#pragma once
// Refreshes the statistics labels from any event of the scene bound to Active.
#include "engine/core/component.h"

class InfoUpdate : public engine::Component {
 public:
  void Active();
};
