#pragma once
// Containers that place their children: a grid of equal cells and a vertical stack. The scene's
// UiSystem runs them every frame, deepest containers first, before drawing and ray casts; they
// lay out the active children that have a RectTransform, in child order.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Cells from the top-left corner, row by row. Children get the cell size and keep their pivots
// (a pulse about the centre still pulses about the cell's centre).
class GridLayout : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Padding padding;
  // 0: as many columns as fit the width (at least one).
  int columns = 0;
  // Sets the container's height to fit the rows (content of a vertical scroll view).
  bool fitHeight = false;

  int ColumnCount() const;
  void Apply();
};

// Children from the top down, each with its own height, `spacing` apart.
class VerticalLayout : public Component {
 public:
  float spacing = 0;
  Padding padding;
  // Stretches every child to the container's width less the padding.
  bool controlChildWidth = true;
  bool fitHeight = false;

  void Apply();
};

}  // namespace engine
