#pragma once
// A row of tabs over one scroll view: the chosen tab's panel is shown and scrolled, the others
// are hidden. The first tab under tabPlace is shown at start.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Tab;

class ManTab : public engine::Component {
 public:
  static inline engine::Ref<ManTab> i;
  engine::Ref<engine::Transform> tabPlace;
  std::vector<engine::Ref<Tab>> tabArray;  // rebuilt from tabPlace on every edit
  engine::Ref<engine::ScrollView> scrollRect;

  void OnEdit() override;
  void OnCreate() override { i = this; }
  void Start() override;
  void SetTab(Tab* theTab);

 private:
  void SetScrollRectContent(engine::RectTransform* the);
};
