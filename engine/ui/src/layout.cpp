#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::vector<RectTransform*> LaidOutChildren(const Object& o) {
  std::vector<RectTransform*> out;
  for (Object* c : o.children())
    if (c->activeSelf())
      if (auto* rt = c->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

}  // namespace

int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return 1;
  float inner = rt->rect().width - padding.left - padding.right;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

void GridLayout::Apply() {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  auto children = LaidOutChildren(object());
  const int cols = ColumnCount();
  const int count = static_cast<int>(children.size());
  const int rows = (count + cols - 1) / cols;
  if (fitHeight)
    rt->SetHeight(padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                  static_cast<float>(std::max(0, rows - 1)) * spacing.y);
  for (int i = 0; i < count; ++i) {
    RectTransform* c = children[static_cast<size_t>(i)];
    const float x = padding.left + static_cast<float>(i % cols) * (cellSize.x + spacing.x);
    const float top = padding.top + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = cellSize;
    c->anchoredPosition = {x + c->pivot.x * cellSize.x, -top - (1 - c->pivot.y) * cellSize.y};
  }
}

void VerticalLayout::Apply() {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  auto children = LaidOutChildren(object());
  float cursor = padding.top;
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform* c = children[i];
    // The child's own height, whatever its vertical anchors were.
    const float h = c->rect().height;
    if (i > 0) cursor += spacing;
    if (controlChildWidth) {
      c->anchorMin = {0, 1};
      c->anchorMax = {1, 1};
      c->sizeDelta.x = -(padding.left + padding.right);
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
  }
  if (fitHeight) rt->SetHeight(cursor + padding.bottom);
}

}  // namespace engine
