#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/debug_lines.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RenderSystem::OnRender() {
  if (!drawing_) return;
  BuildFrame(frame_, {static_cast<float>(engine_.screenWidth()),
                      static_cast<float>(engine_.screenHeight())});
  if (backend_) backend_->Present(frame_);
}

void RenderSystem::SetDebugLines(bool on) {
  debugLines_ = on;
  engine_.Shared<DebugLines>().SetKept(on);
}

namespace {

// Within each run of one sorting order, the sprites go picture by picture, each picture where it
// first appears: a crowd of a few pictures is then a few draw calls rather than one per change
// of picture from one sprite to the next.
void GroupByPicture(std::vector<const SpriteRenderer*>& sprites) {
  std::vector<const SpriteRenderer*> grouped;
  std::vector<std::vector<const SpriteRenderer*>> groups;
  std::unordered_map<const Texture*, std::size_t> groupOf;
  grouped.reserve(sprites.size());
  for (std::size_t start = 0; start < sprites.size();) {
    std::size_t end = start;
    groups.clear();
    groupOf.clear();
    for (; end < sprites.size() && sprites[end]->sortingOrder == sprites[start]->sortingOrder;
         ++end) {
      auto [at, added] = groupOf.try_emplace(sprites[end]->sprite->texture.get(), groups.size());
      if (added) groups.emplace_back();
      groups[at->second].push_back(sprites[end]);
    }
    for (const auto& group : groups) grouped.insert(grouped.end(), group.begin(), group.end());
    start = end;
  }
  sprites.swap(grouped);
}

}  // namespace

void RenderSystem::BuildFrame(DrawList& list, Vec2 screenSize) {
  Camera* camera = Camera::main();
  list.Clear(camera ? camera->backgroundColor : Color::Black());
  if (camera) {
    std::vector<const SpriteRenderer*> sprites;
    for (SpriteRenderer* sr : engine_.scene().GetSystem<ComponentList<SpriteRenderer>>().Enabled())
      if (sr->sprite && sr->sprite->texture && !sr->sprite->texture->destroyed())
        sprites.push_back(sr);
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) {
                       return a->sortingOrder < b->sortingOrder;
                     });
    GroupByPicture(sprites);
    for (const SpriteRenderer* sr : sprites) AppendSprite(list, *camera, *sr, screenSize);

    if (debugLines_) {
      double now = engine_.time().time;
      for (const DebugLine& line : engine_.Shared<DebugLines>().lines()) {
        if (line.expiresAt < now) continue;  // expired, pruned at the end of this frame
        Vec3 a = camera->WorldToScreenPoint(line.start, screenSize);
        Vec3 b = camera->WorldToScreenPoint(line.end, screenSize);
        list.AddLine(a.xy(), b.xy(), line.color);
      }
    }
  }
  overlays_.Invoke(list);
  list.MarkScreenOnly();
  screenOverlays_.Invoke(list);
}

void RenderSystem::AppendSprite(DrawList& list, const Camera& camera, const SpriteRenderer& sr,
                                Vec2 screenSize) {
  const Sprite& sprite = *sr.sprite;
  const Texture& texture = *sprite.texture;
  float ppu = camera.PixelsPerUnit(screenSize);
  if (ppu <= 0 || sprite.pixelsPerUnit <= 0) return;
  Rect source = sprite.rect;
  if (source.width <= 0 || source.height <= 0)
    source = {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};

  const Transform& t = sr.transform();
  Vec3 scale = t.lossyScale();
  if (scale.x == 0 || scale.y == 0) return;
  float w = source.width / sprite.pixelsPerUnit * std::fabs(scale.x) * ppu;
  float h = source.height / sprite.pixelsPerUnit * std::fabs(scale.y) * ppu;

  Vec3 at = camera.WorldToScreenPoint(t.position(), screenSize);
  // Nothing of the sprite is farther from its pivot than its diagonal: cull what cannot show.
  float reach = std::hypot(w, h);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(reach)) return;
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > screenSize.x ||
      at.y - reach > screenSize.y)
    return;

  // A negative scale mirrors about the pivot, as does the flip switch; both together cancel.
  bool flipX = sr.flipX != (scale.x < 0);
  bool flipY = sr.flipY != (scale.y < 0);
  Vec2 pivot{flipX ? 1 - sprite.pivot.x : sprite.pivot.x,
             flipY ? 1 - sprite.pivot.y : sprite.pivot.y};

  DrawQuad q;
  q.texture = sprite.texture;
  q.source = source;
  q.dest = {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
  q.pivot = pivot;
  q.rotation = t.rotation() - camera.transform().rotation();
  q.color = sr.color;
  q.flipX = flipX;
  q.flipY = flipY;
  list.Add(std::move(q));
}

}  // namespace engine
