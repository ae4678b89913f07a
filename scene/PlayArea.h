#pragma once
// The play area: the part of the window the arena is laid on. It is the window less the band of
// the top bar (with the collections button hanging under it), the control column on the right
// and a margin all round, measured in the interface's reference pixels so that it follows the
// canvas scale. The arena camera's view is laid on it, so the spawn rectangle and the edge zone,
// fractions of the view, are fractions of the free area and never reach under the interface.
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace scene {

struct InterfaceBands {
  float top = 0;     // reference pixels from the top edge of the window
  float right = 0;   // reference pixels from the right edge
  float margin = 0;  // reference pixels kept free round the rest
  // World units kept clear on the two sides that meet the interface. The edge zone turns fleeing
  // elements back at 0.11 of the view on the low sides but only at 0.99 on the high ones, and an
  // element runs on until its next search (a chaser follows its target further): the distance
  // it overshoots is a matter of world units, not of pixels.
  float overshoot = 0;
};

// The play area in screen pixels (origin bottom-left) for a window of `screen` pixels whose
// interface is drawn at `canvasScale` screen pixels per reference pixel, for a view of
// `viewHalfHeight` world units (which sets how many pixels the overshoot takes). A window too
// small for the bands keeps at least a quarter of each side, so the arena never has no size.
engine::Rect PlayAreaPixels(engine::Vec2 screen, float canvasScale, float viewHalfHeight,
                            const InterfaceBands& bands);

}  // namespace scene
