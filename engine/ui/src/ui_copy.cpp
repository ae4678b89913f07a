#include "engine/ui/ui_copy.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

void CopyParts(const Object& from, Object& to) {
  to.transform().SetLocalPosition(from.transform().localPosition());
  to.transform().SetLocalRotation(from.transform().localRotation());
  to.transform().SetLocalScale(from.transform().localScale());
  if (auto* rt = from.GetComponent<RectTransform>()) {
    auto& c = to.AddComponent<RectTransform>();
    c.anchorMin = rt->anchorMin;
    c.anchorMax = rt->anchorMax;
    c.pivot = rt->pivot;
    c.anchoredPosition = rt->anchoredPosition;
    c.sizeDelta = rt->sizeDelta;
  }
  if (auto* img = from.GetComponent<UiImage>()) {
    auto& c = to.AddComponent<UiImage>();
    c.color = img->color;
    c.raycastTarget = img->raycastTarget;
    c.sprite = img->sprite;
    c.preserveAspect = img->preserveAspect;
    c.sliceBorder = img->sliceBorder;
    c.sliceScale = img->sliceScale;
  }
  if (auto* text = from.GetComponent<Text>()) {
    auto& c = to.AddComponent<Text>();
    c.color = text->color;
    c.raycastTarget = text->raycastTarget;
    c.text = text->text;
    c.fontSize = text->fontSize;
    c.alignment = text->alignment;
    c.wrap = text->wrap;
  }
  if (auto* cg = from.GetComponent<CanvasGroup>()) {
    auto& c = to.AddComponent<CanvasGroup>();
    c.alpha = cg->alpha;
    c.interactable = cg->interactable;
    c.blocksRaycasts = cg->blocksRaycasts;
  }
  if (auto* outline = from.GetComponent<Outline>()) {
    auto& c = to.AddComponent<Outline>();
    c.effectColor = outline->effectColor;
    c.effectDistance = outline->effectDistance;
    c.SetEnabled(outline->enabled());
  }
}

}  // namespace

Object& CopyInterfaceObject(const Object& source, Object* parent) {
  Object& copy = source.scene().CreateObject(source.name(), parent);
  CopyParts(source, copy);
  for (const Object* child : source.children())
    if (!child->IsDestroying()) CopyInterfaceObject(*child, &copy).SetActive(child->activeSelf());
  return copy;
}

}  // namespace engine
