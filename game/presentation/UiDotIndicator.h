#pragma once
// A row of dots, one per item of a list, with the dot of one item marked. Generic over the item
// type; items are told apart by identity. In the game it shows the picture collections and marks
// the current one, following every change of it (UiDotIndicator<Collection>, whose start does
// that wiring).
#include <map>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/presentation/UiDot.h"

template <class T>
class UiDotIndicator : public engine::Component {
 public:
  engine::Ref<engine::Transform> place;
  engine::Template prefab;  // carries a UiDot
  std::map<const T*, engine::Ref<UiDot>> generatedUiDots;
  engine::Ref<UiDot> selectedUiDot;

  void Start() override;

  template <class List>
  void Generate(const List& items) {
    Clear();
    if (!place || !prefab) return;
    for (const auto& item : items) {
      engine::Object& copy = scene().Instantiate(prefab, &place->object());
      generatedUiDots[&*item] = copy.GetComponent<UiDot>();
    }
  }
  // The item must be of the last generated list.
  void Select(const T* item) {
    if (selectedUiDot) selectedUiDot->Unselect();
    auto it = generatedUiDots.find(item);
    selectedUiDot = it == generatedUiDots.end() ? engine::Ref<UiDot>() : it->second;
    if (selectedUiDot) selectedUiDot->Select();
  }

 private:
  void Clear() {
    for (auto& [item, dot] : generatedUiDots)
      if (dot) dot->object().Destroy();
    generatedUiDots.clear();
    selectedUiDot.reset();
  }
};

class Collection;
template <>
void UiDotIndicator<Collection>::Start();
