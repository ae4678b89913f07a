/*
 * Copies an interface object with its subtree into the source's scene. Each object is created
 * first, then given the transform and the listed fields of the component kinds named in CopyParts,
 * and its children follow by recursion. Components of other kinds are not carried over, and a
 * field not listed there keeps its starting value in the copy.
 */
#include "engine/ui/ui_copy.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The shared part of images and labels.
void CopyGraphic(const Graphic& from, Graphic& to) {
  // A tint set by a Selectable is passing state and is not carried over.
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
}

// Adds a T to `to` and copies `from`'s T into it, when `from` has one.
template <class T, class Copy>
void CopyComponent(const Object& from, Object& to, Copy&& copy) {
  if (const T* source = from.GetComponent<T>()) copy(*source, to.AddComponent<T>());
}

void CopyParts(const Object& from, Object& to) {
  to.transform().SetLocalPosition(from.transform().localPosition());
  to.transform().SetLocalRotation(from.transform().localRotation());
  to.transform().SetLocalScale(from.transform().localScale());
  CopyComponent<RectTransform>(from, to, [](const RectTransform& s, RectTransform& c) {
    c.anchorMin = s.anchorMin;
    c.anchorMax = s.anchorMax;
    c.pivot = s.pivot;
    c.anchoredPosition = s.anchoredPosition;
    c.sizeDelta = s.sizeDelta;
  });
  CopyComponent<UiImage>(from, to, [](const UiImage& s, UiImage& c) {
    CopyGraphic(s, c);
    c.sprite = s.sprite;
    c.preserveAspect = s.preserveAspect;
    c.sliceBorder = s.sliceBorder;
    c.sliceScale = s.sliceScale;
  });
  CopyComponent<Text>(from, to, [](const Text& s, Text& c) {
    CopyGraphic(s, c);
    c.text = s.text;
    c.fontSize = s.fontSize;
    c.alignment = s.alignment;
    c.wrap = s.wrap;
  });
  CopyComponent<CanvasGroup>(from, to, [](const CanvasGroup& s, CanvasGroup& c) {
    c.alpha = s.alpha;
    c.interactable = s.interactable;
    c.blocksRaycasts = s.blocksRaycasts;
  });
  CopyComponent<Outline>(from, to, [](const Outline& s, Outline& c) {
    c.effectColor = s.effectColor;
    c.effectDistance = s.effectDistance;
    // Drawing skips a disabled outline, so its switch has to come along.
    c.SetEnabled(s.enabled());
  });
}

}  // namespace

// The parent must not be the source or lie beneath it, or the recursion would meet its own new
// copies and not end. Children get their source's active state once their subtree is built; for
// the topmost copy that is left to the caller.
Object& CopyInterfaceObject(const Object& source, Object* parent) {
  Object& copy = source.scene().CreateObject(source.name(), parent);
  CopyParts(source, copy);
  for (const Object* child : source.children())
    if (!child->IsDestroying()) CopyInterfaceObject(*child, &copy).SetActive(child->activeSelf());
  return copy;
}

}  // namespace engine
