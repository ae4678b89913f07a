/*
 * Builds a tween from a getter, a setter, an end value and a duration, then returns its handle to
 * the caller. The lambdas capture the component by reference and don't keep it alive, so the
 * life() token passed to SetAlive must come from that same component. Most setters write a public
 * field directly; the slider goes through its own setter.
 */
#pragma once
// Tweens of interface values: anchors, anchored position, colour and opacity of graphics and
// canvas groups, and slider values (which notify like any other change). A tween whose widget
// has gone is dropped silently.
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {

// sizeDelta stays as it is, so moving one anchor alone also resizes the rectangle: under a
// 400-wide parent, going from x 0.5 to 0.25 adds 100 to the width.
inline TweenHandle TweenAnchorMin(RectTransform& rt, Vec2 end, float duration) {
  return TweensOf()
      .To([&rt] { return rt.anchorMin; }, [&rt](Vec2 v) { rt.anchorMin = v; }, end, duration)
      .SetAlive(rt.life());
}

inline TweenHandle TweenAnchorMax(RectTransform& rt, Vec2 end, float duration) {
  return TweensOf()
      .To([&rt] { return rt.anchorMax; }, [&rt](Vec2 v) { rt.anchorMax = v; }, end, duration)
      .SetAlive(rt.life());
}

inline TweenHandle TweenAnchoredPosition(RectTransform& rt, Vec2 end, float duration) {
  return TweensOf()
      .To([&rt] { return rt.anchoredPosition; }, [&rt](Vec2 v) { rt.anchoredPosition = v; }, end,
          duration)
      .SetAlive(rt.life());
}

// Writes y only, so x can be changed by other code meanwhile; TweenAnchoredPosition overwrites
// both.
inline TweenHandle TweenAnchoredY(RectTransform& rt, float end, float duration) {
  return TweensOf()
      .To([&rt] { return rt.anchoredPosition.y; }, [&rt](float v) { rt.anchoredPosition.y = v; },
          end, duration)
      .SetAlive(rt.life());
}

inline TweenHandle TweenColor(Graphic& g, Color end, float duration) {
  return TweensOf()
      .To([&g] { return g.color; }, [&g](Color c) { g.color = c; }, end, duration)
      .SetAlive(g.life());
}

// Opacity only; the colour stays.
inline TweenHandle TweenAlpha(Graphic& g, float end, float duration) {
  return TweensOf()
      .To([&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, end, duration)
      .SetAlive(g.life());
}

inline TweenHandle TweenAlpha(CanvasGroup& cg, float end, float duration) {
  return TweensOf()
      .To([&cg] { return cg.alpha; }, [&cg](float a) { cg.alpha = a; }, end, duration)
      .SetAlive(cg.life());
}

// SetValue clamps each step: an end of 1.5 on a 0 to 1 slider stops at 1.
inline TweenHandle TweenSliderValue(Slider& s, float end, float duration) {
  return TweensOf()
      .To([&s] { return s.value(); }, [&s](float v) { s.SetValue(v); }, end, duration)
      .SetAlive(s.life());
}

}  // namespace engine
