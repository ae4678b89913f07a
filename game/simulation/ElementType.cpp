#include "game/simulation/ElementType.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "game/Holder.h"
#include "game/simulation/Element.h"
#include "game/simulation/ManElement.h"

void ElementType::AddElement(Element& element) {
  element.object().SetTag(typeTag);
  list.emplace_back(element);
  element.type = this;
  if (element.holder && element.holder->sr) element.holder->sr->sprite = GetCollectionIndexSprite();
  if (ManElement::i) ManElement::i->UpdateElementVisualValue();
}

void ElementType::RemoveElement(Element& element) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const engine::Ref<Element>& e) { return e.get() == &element; });
  if (it != list.end()) list.erase(it);
}

void ElementType::DestroyElements() {
  if (list.empty()) return;
  for (auto& e : list)
    if (e && e->holder && e->holder->obj) e->holder->obj->Destroy();
  list.clear();
}
