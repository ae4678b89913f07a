#pragma once
// The three kinds' counts over a round as three lines in the kinds' colours, the winner's on top:
// each stretch of a line is a thin turned rectangle, so it stays sharp at any window size.
#include <array>
#include <vector>

#include "engine/ui/graphic.h"

class PopulationChart : public engine::Graphic {
 public:
  PopulationChart() { raycastTarget = false; }

  std::array<engine::Color, 3> kindColors{engine::Color::White(), engine::Color::White(),
                                          engine::Color::White()};
  float thickness = 6;  // reference pixels
  engine::Color axisColor{1, 1, 1, 0.25f};
  int winner = -1;  // index of the kind drawn last, -1 for none
  std::vector<std::array<int, 3>> samples;
  int maxPoints = 480;  // longer rounds are thinned to this many points per line

  void Draw(engine::DrawList& list, const engine::DrawContext& ctx) override;

  // The points of kind `k` in the chart's own rectangle (for the drawing and the tests).
  std::vector<engine::Vec2> LinePoints(int k, engine::Rect rect) const;
};
