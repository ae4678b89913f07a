#include "game/simulation/ElementType.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/Holder.h"
#include "game/simulation/Element.h"
#include "game/simulation/ManElement.h"

void ElementType::AddElement(Element& element) {
  // The picture change below reads the holder, far away in memory: start fetching it now, so
  // that the wait overlaps the tag change.
  if (Holder* h = element.holder.get()) __builtin_prefetch(&h->sr);
  element.object().SetTag(typeTag);
  list.Add(element);
  ++listVersion_;
  element.type = this;
  if (element.holder && element.holder->sr) element.holder->sr->sprite = GetCollectionIndexSprite();
  if (ManElement::i) ManElement::i->UpdateElementVisualValue();
}

void ElementType::RemoveElement(Element& element) {
  if (list.Remove(element)) ++listVersion_;
}

void ElementType::DestroyElements() {
  if (list.empty()) return;
  for (auto& e : list)
    if (e && e->holder && e->holder->obj) e->holder->obj->Destroy();
  list.Clear();
  ++listVersion_;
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
  const std::uint64_t epoch = engine::Transform::placementEpoch();
  if (!indexBuilt_ || epoch != indexEpoch_ || listVersion_ != indexListVersion_ ||
      list.places() != indexSize_) {
    // A hole or a gone element gets a place that is not finite, so that it is never found.
    constexpr float kGone = std::numeric_limits<float>::quiet_NaN();
    indexPoints_.resize(list.places());
    constexpr std::size_t kAhead = 32;
    for (std::size_t k = 0; k < list.places(); ++k) {
      list.PrefetchTransformAt(k + kAhead);
      const engine::Transform* t = list.TransformAt(k);
      indexPoints_[k] = t ? t->position() : engine::Vec3{kGone, kGone, kGone};
    }
    index_.Build(indexPoints_);
    indexBuilt_ = true;
    indexEpoch_ = epoch;
    indexListVersion_ = listVersion_;
    indexSize_ = list.places();
  }
  engine::NearestGrid::Hit hit = index_.Nearest(from);
  if (hit.index == engine::NearestGrid::kNone) return {};
  // The index holds every place as read since the last change of any transform: still current.
  return {static_cast<int>(hit.index), hit.distance, indexPoints_[hit.index]};
}
