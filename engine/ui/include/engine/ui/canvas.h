#pragma once
// The root of an interface tree, and groups that fade or lock a whole branch.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Services;
class Object;

// Interface layouts are authored for a portrait phone screen of this many pixels.
inline constexpr Vec2 kReferenceResolution{1080, 1920};

// Screen pixels per reference pixel: the smaller of the two ratios, so that a layout authored for
// the reference screen fits whole on any window (the other axis gets extra room, which anchored
// and stretched rectangles take up).
float CanvasScaleFor(Vec2 referenceResolution, int screenWidth, int screenHeight);

// A canvas spans the whole screen. Only a canvas without a canvas above it is a root: it is drawn
// by the scene's UiSystem, in sortingOrder (then in scene order), over the world. A canvas inside
// another canvas' tree is an ordinary branch of that tree.
class Canvas : public Component {
 public:
  Vec2 referenceResolution = kReferenceResolution;
  int sortingOrder = 0;

  float scaleFactor() const;
  // The screen in reference pixels, origin bottom-left.
  Rect rect() const;
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ComponentList<Canvas>;
  std::int64_t listSlot_ = -1;
};

// Multiplies the opacity of everything below it, and can switch its branch off for the pointer:
// blocksRaycasts false lets the pointer through to what lies beneath; interactable false keeps
// the branch in the way of the pointer, but nothing in it acts. Nested groups multiply (alpha)
// and combine with "and" (the two switches). A disabled group has no effect.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// What the groups above (and on) an object add up to.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Object& o);
// Applies the enabled groups of one object onto `state`.
void ApplyGroups(const Object& o, GroupState& state);

// The root canvas of the tree `o` is in, or null.
Canvas* RootCanvasOf(const Object& o);

}  // namespace engine
