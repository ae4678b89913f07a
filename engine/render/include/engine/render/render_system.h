#pragma once
// Builds every frame's draw list and hands it to the back end: clear to the main camera's
// background colour, the world's sprites by sorting order, the debug lines when they are switched
// on, then the overlays (the interface) in the order they were added. Engine-wide: add it once with
// `engine.AddSystem<RenderSystem>(engine)`, with the engine as its services; it survives scene
// loads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"

namespace engine {

class Services;
class SpriteRenderer;
class Texture;

class RenderSystem : public System {
 public:
  using Overlay = std::function<void(DrawList&)>;

  explicit RenderSystem(Services& engine) : engine_(engine) {}

  void SetBackend(std::shared_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
  RenderBackend* backend() const { return backend_.get(); }

  // The development view's debug lines; off by default, as players never see them. The engine
  // keeps debug lines only while they are on (a run that shows them from its end on, such as a
  // headless screenshot, keeps them from its start with the engine's own switch).
  void SetDebugLines(bool on);
  bool debugLines() const { return debugLines_; }

  // Drawers called after the world, in screen pixels. One added with an owner is dropped once the
  // owner is gone, so a scene's interface never draws after its scene was unloaded.
  SubscriptionId AddOverlay(Overlay drawer) { return overlays_.Subscribe(std::move(drawer)); }
  SubscriptionId AddOverlay(const Trackable& owner, Overlay drawer) {
    return overlays_.Subscribe(owner, std::move(drawer));
  }
  void RemoveOverlay(SubscriptionId id) { overlays_.Unsubscribe(id); }
  // Drawers called last, on the screen only: never in a screenshot or a recording.
  SubscriptionId AddScreenOverlay(Overlay drawer) {
    return screenOverlays_.Subscribe(std::move(drawer));
  }

  // Fills `list` with the current frame for a screen of `screenSize` pixels.
  void BuildFrame(DrawList& list, Vec2 screenSize);
  // The list built by the last render phase.
  const DrawList& lastFrame() const { return frame_; }

  void OnRender() override;
  // Off, frames are neither built nor presented (a host running several frames per displayed
  // one turns it on for the last). PresentLast shows the last built frame again.
  void SetDrawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }
  void PresentLast() {
    if (backend_) backend_->PresentAgain(frame_);
  }

 private:
  // What every sprite of a frame is placed with.
  struct SpriteView {
    Camera::ScreenProjection project;
    float pixelsPerUnit;
    Vec2 screenSize;
    float lastW = -1, lastH = -1, lastReach = 0;  // the last size placed, and its diagonal
  };
  // Fills `q` with the sprite as the view shows it; false when nothing of it shows.
  static bool PlaceSprite(SpriteView& view, const SpriteRenderer& sr, DrawQuad& q);
  void GroupByPicture();
  std::size_t GroupOf(const Texture* picture);

  Services& engine_;
  std::shared_ptr<RenderBackend> backend_;
  bool debugLines_ = false;
  bool drawing_ = true;
  Event<DrawList&> overlays_;
  Event<DrawList&> screenOverlays_;
  DrawList frame_;
  // The frame's sprites in drawing order, and the buffers that put them in it: kept from frame
  // to frame, so a steady frame allocates nothing.
  struct PictureGroup {
    const Texture* picture;
    std::size_t count;
  };
  std::vector<const SpriteRenderer*> sprites_;  // by sorting order, then scene order
  std::vector<std::uint32_t> slotOf_;           // each one's place in the drawing order
  std::vector<DrawQuad> placed_;                // by place in the drawing order
  std::vector<std::uint8_t> shown_;
  std::vector<PictureGroup> pictures_;
  std::unordered_map<const Texture*, std::size_t> groupIndex_;  // pictures past the searched few
};

}  // namespace engine
