#pragma once
// Development tool: lays a row of elements into the arena, growing to the right.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class Holder;

class ElementGenerator : public engine::Component {
 public:
  engine::Ref<Holder> holder;
  float distance = 1;
  float nextDistance = 0;
  engine::Template elementPrefab;

  void OnEdit() override;
  void Start() override { Action(); }
  void Action();
};
