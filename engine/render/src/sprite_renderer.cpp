#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

void SpriteRenderer::OnEnable() { scene().GetSystem<ComponentList<SpriteRenderer>>().Add(*this); }

Vec2 SpriteRenderer::WorldSize() const {
  if (!sprite || sprite->pixelsPerUnit <= 0) return {};
  Vec2 size = sprite->worldSize();
  Vec3 s = transform().lossyScale();
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

void SpriteRenderer::OnDestroy() {
  if (auto* list = scene().FindSystem<ComponentList<SpriteRenderer>>()) list->Remove(*this);
}

}  // namespace engine
