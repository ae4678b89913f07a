#include "scene/PlayArea.h"

#include <algorithm>

namespace scene {

engine::Rect PlayAreaPixels(engine::Vec2 screen, float canvasScale, const InterfaceBands& bands) {
  float margin = bands.margin * canvasScale;
  float left = margin, bottom = margin;
  float right = screen.x - (bands.right + bands.margin) * canvasScale;
  float top = screen.y - (bands.top + bands.margin) * canvasScale;
  float width = std::max((right - left) * (1 - bands.highSideShare), screen.x / 4);
  float height = std::max((top - bottom) * (1 - bands.highSideShare), screen.y / 4);
  // A window too narrow for the bands keeps its quarter next to the interface, on the left.
  left = std::min(left, screen.x - width);
  bottom = std::min(bottom, screen.y - height);
  return {std::max(left, 0.0f), std::max(bottom, 0.0f), width, height};
}

}  // namespace scene
