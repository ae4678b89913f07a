/*
 * Arranges child rects in a grid or a column by overwriting their anchors, sizes and positions,
 * and can fit the parent's height to the result. Inactive children and those without a rect
 * transform take up no place.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Calls `f(child, place)` for each active child that has a rect transform, in order, and
// returns how many there were (a layout runs every frame: no list is made).
template <class F>
int EachLaidOutChild(const Object& o, F&& f) {
  int place = 0;
  for (Object* c : o.children())
    if (c->activeSelf())
      if (auto* rt = c->GetComponent<RectTransform>()) f(rt, place++);
  return place;
}

}  // namespace

int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return 1;
  float inner = rt->rect().width - padding.left - padding.right;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  // A row of n cells has n - 1 gaps, so one gap is added to the width first: 320 wide with cells
  // of 100 and gaps of 10 gives 330 / 110 = 3. The small term keeps a rounded 2.99999 from losing
  // a column.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

void GridLayout::Apply() {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  const int cols = ColumnCount();
  const int count = EachLaidOutChild(object(), [](RectTransform*, int) {});
  // Rounds up: 7 children in 3 columns take 3 rows. ColumnCount returns at least 1, so the
  // division is defined.
  const int rows = (count + cols - 1) / cols;
  if (fitHeight)
    rt->SetHeight(padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                  static_cast<float>(std::max(0, rows - 1)) * spacing.y);
  EachLaidOutChild(object(), [&](RectTransform* c, int i) {
    const float x = padding.left + static_cast<float>(i % cols) * (cellSize.x + spacing.x);
    const float top = padding.top + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
    // Children hang from the parent's top left corner, with y growing upwards, and the position is
    // that of the pivot. A cell 40 high at top 10 with its pivot in the middle gets y = -30.
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = cellSize;
    c->anchoredPosition = {x + c->pivot.x * cellSize.x, -top - (1 - c->pivot.y) * cellSize.y};
  });
}

void VerticalLayout::Apply() {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  float cursor = padding.top;
  EachLaidOutChild(object(), [&](RectTransform* c, int i) {
    // The child's own height, whatever its vertical anchors were.
    const float h = c->rect().height;
    if (i > 0) cursor += spacing;
    if (controlChildWidth) {
      c->anchorMin = {0, 1};
      c->anchorMax = {1, 1};
      c->sizeDelta.x = -(padding.left + padding.right);
      // Puts the left edge at padding.left whatever the pivot: with paddings of 10 and 30 and a
      // pivot of 0.5 it is 10 - 20 = -10.
      c->anchoredPosition.x = padding.left - c->pivot.x * (padding.left + padding.right);
    } else {
      const float w = c->rect().width;
      c->anchorMin = c->anchorMax = {0, 1};
      c->sizeDelta.x = w;
      c->anchoredPosition.x = padding.left + c->pivot.x * w;
    }
    c->anchorMin.y = c->anchorMax.y = 1;
    c->sizeDelta.y = h;
    c->anchoredPosition.y = -cursor - (1 - c->pivot.y) * h;
    cursor += h;
  });
  // The cursor carries no gap after the last child, as spacing is added before each one but the
  // first.
  if (fitHeight) rt->SetHeight(cursor + padding.bottom);
}

}  // namespace engine
