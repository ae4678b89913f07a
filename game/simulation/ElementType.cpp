#include "game/simulation/ElementType.h"

#include <cmath>

#include "engine/core/prefetch.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/Holder.h"
#include "game/simulation/Element.h"
#include "game/simulation/ManElement.h"

void ElementType::AddElement(Element& element) {
  // The picture change below reads the holder, far away in memory: start fetching it now, so
  // that the wait overlaps the tag change.
  if (Holder* h = element.holder.get()) engine::Prefetch(&h->sr);
  element.object().SetTag(typeTag);
  list.Add(element);
  index_.ListChanged();
  element.type = this;
  if (element.holder && element.holder->sr) element.holder->sr->sprite = GetCollectionIndexSprite();
  if (ManElement::i) ManElement::i->UpdateElementVisualValue();
}

void ElementType::RemoveElement(Element& element) {
  if (list.Remove(element)) index_.ListChanged();
}

void ElementType::DestroyElements() {
  if (list.empty()) return;
  for (auto& e : list)
    if (e && e->holder && e->holder->obj) e->holder->obj->Destroy();
  list.Clear();
  index_.ListChanged();
}

ElementType::Nearest ElementType::FindNearestByScan(engine::Vec3 from) const {
  Nearest best;
  for (std::size_t k = 0; k < list.places(); ++k) {
    Element* e = list[k].get();
    if (!e) continue;  // a hole or a gone element
    const engine::Vec3 at = e->transform().position();
    float d = engine::NearestGrid::Distance(from, at);
    if (d < best.distance) best = {static_cast<int>(k), d, at};
  }
  return best;
}

ElementType::Nearest ElementType::FindNearest(engine::Vec3 from) const {
  if (searchByScan) return FindNearestByScan(from);
  // A hole or a gone element has no transform: the index never finds it.
  engine::NearestGrid::Hit hit = index_.Nearest(
      from, list.places(), [this](std::size_t k) { return list.TransformAt(k); },
      [this](std::size_t k) { list.PrefetchTransformAt(k); });
  if (hit.index == engine::NearestGrid::kNone) return {};
  return {static_cast<int>(hit.index), hit.distance, hit.point};
}

void ElementType::PrefetchNearest(engine::Vec3 from) const {
  if (!searchByScan) index_.Prefetch(from, list.places());
}
