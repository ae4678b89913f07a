#pragma once
// Draws a sprite in the world at its object's position, rotation and lossy scale. The sprite's
// pivot sits on the object's position; pixelsPerUnit sets its world size at scale 1. Higher
// sortingOrder draws later (on top); equal orders go picture by picture, each picture where it
// first appears in scene order, and keep scene order within one picture.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  // World size of the drawn sprite: its size at scale 1 times the lossy scale (zero without one).
  Vec2 WorldSize() const;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ComponentList<SpriteRenderer>;
  std::int64_t listSlot_ = -1;
};

}  // namespace engine
