#pragma once
// One tab button: a tap makes its panel the one shown and scrolled.
#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Holder;

class Tab : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button takes the taps
  engine::Ref<engine::Object> content;
  engine::Ref<engine::RectTransform> contentRt;  // what the scroll view scrolls
  // The button's colour while its panel is shown and while it is not, so the row shows which
  // tab is open (both clear: the button keeps its own colour).
  engine::Color shownColor{0, 0, 0, 0};
  engine::Color hiddenColor{0, 0, 0, 0};

  void OnEdit() override;
  void Start() override;
  void Activate();
  void ShowContent(bool show);
  // Gives the button the colour of an open or a closed tab.
  void MarkShown(bool shown);
};
