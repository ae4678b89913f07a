#include "scene/PlayArea.h"

#include <algorithm>

namespace scene {

engine::Rect PlayAreaPixels(engine::Vec2 screen, float canvasScale, float viewHalfHeight,
                            const InterfaceBands& bands) {
  float margin = bands.margin * canvasScale;
  float left = margin, bottom = margin;
  float right = screen.x - (bands.right + bands.margin) * canvasScale;
  float top = screen.y - (bands.top + bands.margin) * canvasScale;
  // The view's height h and the overshoot's pixels o = overshoot x h / (2 x half-height) must
  // share the free height: h + o = top - bottom.
  float perHeight = viewHalfHeight > 0 ? bands.overshoot / (2 * viewHalfHeight) : 0;
  float height = (top - bottom) / (1 + perHeight);
  float width = right - left - perHeight * height;
  width = std::max(width, screen.x / 4);
  height = std::max(height, screen.y / 4);
  // A window too narrow for the bands keeps its quarter next to the interface, on the left.
  left = std::min(left, screen.x - width);
  bottom = std::min(bottom, screen.y - height);
  return {std::max(left, 0.0f), std::max(bottom, 0.0f), width, height};
}

}  // namespace scene
