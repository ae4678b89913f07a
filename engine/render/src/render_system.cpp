#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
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

// Within each run of one sorting order, the sprites go picture by picture, each picture where it
// first appears: a crowd of a few pictures is then a few draw calls rather than one per change
// of picture from one sprite to the next. A counting sort: the run's pictures are few, so each
// sprite finds its picture's group by a short search from the last one found.
std::size_t RenderSystem::GroupOf(const Texture* picture) {
  constexpr std::size_t kSearched = 16;  // beyond this many pictures in a run, look them up
  std::size_t k = 0;
  while (k < pictures_.size() && k < kSearched && pictures_[k].picture != picture) ++k;
  if (k < pictures_.size() && k < kSearched) return k;
  if (pictures_.size() >= kSearched) {
    auto [at, added] = groupIndex_.try_emplace(picture, pictures_.size());
    if (!added) return at->second;
  }
  pictures_.push_back({picture, 0});
  return pictures_.size() - 1;
}

void RenderSystem::GroupByPicture() {
  slotOf_.resize(sprites_.size());
  for (std::size_t start = 0; start < sprites_.size();) {
    const int order = sprites_[start]->sortingOrder;
    pictures_.clear();
    groupIndex_.clear();
    std::size_t end = start, last = 0;
    for (; end < sprites_.size() && sprites_[end]->sortingOrder == order; ++end) {
      const Texture* picture = sprites_[end]->sprite->texture.get();
      if (pictures_.empty() || pictures_[last].picture != picture) last = GroupOf(picture);
      ++pictures_[last].count;
      slotOf_[end] = static_cast<std::uint32_t>(last);
    }
    // Each group's count becomes its first place in the run, then its next free place.
    std::size_t first = start;
    for (PictureGroup& g : pictures_) first += std::exchange(g.count, first);
    for (std::size_t k = start; k < end; ++k)
      slotOf_[k] = static_cast<std::uint32_t>(pictures_[slotOf_[k]].count++);
    start = end;
  }
}

void RenderSystem::BuildFrame(DrawList& list, Vec2 screenSize) {
  Camera* camera = Camera::main();
  list.Clear(camera ? camera->backgroundColor : Color::Black());
  if (camera) {
    sprites_.clear();
    for (SpriteRenderer* sr : engine_.scene().GetSystem<ComponentList<SpriteRenderer>>().Enabled())
      if (sr->sprite && sr->sprite->texture && !sr->sprite->texture->destroyed())
        sprites_.push_back(sr);
    auto byOrder = [](const SpriteRenderer* a, const SpriteRenderer* b) {
      return a->sortingOrder < b->sortingOrder;
    };
    // Orders rarely change from frame to frame: the check is one pass, the sort only when needed.
    if (!std::is_sorted(sprites_.begin(), sprites_.end(), byOrder))
      std::stable_sort(sprites_.begin(), sprites_.end(), byOrder);
    GroupByPicture();
    // Placed in scene order, which is the order of their memory, each into its place in the
    // drawing order.
    SpriteView view{camera->ProjectionFor(screenSize), camera->PixelsPerUnit(screenSize),
                    screenSize};
    placed_.resize(sprites_.size());
    shown_.assign(sprites_.size(), 0);
    for (std::size_t k = 0; k < sprites_.size(); ++k)
      shown_[slotOf_[k]] = PlaceSprite(view, *sprites_[k], placed_[slotOf_[k]]);
    for (std::size_t slot = 0; slot < placed_.size(); ++slot) {
      if (shown_[slot]) list.Add(std::move(placed_[slot]));
      placed_[slot].texture.reset();  // no picture is held from one frame to the next
    }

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

bool RenderSystem::PlaceSprite(SpriteView& view, const SpriteRenderer& sr, DrawQuad& q) {
  const Sprite& sprite = *sr.sprite;
  const Texture& texture = *sprite.texture;
  const float ppu = view.pixelsPerUnit;
  if (ppu <= 0 || sprite.pixelsPerUnit <= 0) return false;
  Rect source = sprite.rect;
  if (source.width <= 0 || source.height <= 0)
    source = {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};

  const Transform& t = sr.transform();
  Vec3 scale = t.lossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  float w = source.width / sprite.pixelsPerUnit * std::fabs(scale.x) * ppu;
  float h = source.height / sprite.pixelsPerUnit * std::fabs(scale.y) * ppu;

  Vec3 at = view.project(t.position());
  // Nothing of the sprite is farther from its pivot than its diagonal: cull what cannot show.
  // A crowd's sprites share a few sizes: the diagonal of the last size is kept.
  if (w != view.lastW || h != view.lastH) {
    view.lastW = w;
    view.lastH = h;
    view.lastReach = std::hypot(w, h);
  }
  const float reach = view.lastReach;
  const Vec2 screenSize = view.screenSize;
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(reach)) return false;
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > screenSize.x ||
      at.y - reach > screenSize.y)
    return false;

  // A negative scale mirrors about the pivot, as does the flip switch; both together cancel.
  bool flipX = sr.flipX != (scale.x < 0);
  bool flipY = sr.flipY != (scale.y < 0);
  Vec2 pivot{flipX ? 1 - sprite.pivot.x : sprite.pivot.x,
             flipY ? 1 - sprite.pivot.y : sprite.pivot.y};

  q.texture = sprite.texture;
  q.source = source;
  q.dest = {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
  q.pivot = pivot;
  q.rotation = t.rotation() - view.project.rotation;
  q.color = sr.color;
  q.flipX = flipX;
  q.flipY = flipY;
  q.clip.reset();
  return true;
}

}  // namespace engine
