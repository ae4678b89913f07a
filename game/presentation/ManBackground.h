#pragma once
// The arena's background colour: steps through a fixed list, shows on the camera, and is kept
// in the preferences store as an HSV text so it comes back at the next start.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class ManBackground : public engine::Component {
 public:
  static inline engine::Ref<ManBackground> i;
  static constexpr std::string_view prefBackgroundColor = "backgroundColor";

  std::vector<engine::Color> backgroundColorList;  // the first is the default
  engine::Color currentColor{0, 0, 0, 0};
  engine::Event<> onColorChange;

  void OnCreate() override { i = this; }
  void Start() override;

  void SetColor(engine::Color theColor);
  void ChangeBackgroundColor();
  void Default();

  // The colour a start would use, from the store or the default.
  engine::Color StartColor() const;
  // The engine's colour comparison: equal when the squared distance is below 1e-10.
  static bool NearlyEqual(engine::Color a, engine::Color b);

 private:
  engine::Color GetDefaultColor() const;
};
