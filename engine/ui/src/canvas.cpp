/*
 * Derives a canvas's scale and size from the current screen, and walks up the parents of an object
 * to find its topmost canvas and the combined effect of its canvas groups. Nothing is cached, so a
 * new screen size counts from the next call. Canvases join the scene's list in OnEnable and leave
 * it in OnDestroy.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The smaller ratio lets the whole reference area fit: 1920x1080 on a 1280x1080 screen gives
// min(0.667, 1) = 0.667. The fallback of 1 keeps rect() from dividing by zero.
float CanvasScaleFor(Vec2 reference, int screenWidth, int screenHeight) {
  if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
  return std::min(static_cast<float>(screenWidth) / reference.x,
                  static_cast<float>(screenHeight) / reference.y);
}

float Canvas::scaleFactor() const {
  const Services& e = scene().services();
  return CanvasScaleFor(referenceResolution, e.screenWidth(), e.screenHeight());
}

Rect Canvas::rect() const {
  const Services& e = scene().services();
  float s = scaleFactor();
  return {0, 0, static_cast<float>(e.screenWidth()) / s, static_cast<float>(e.screenHeight()) / s};
}

bool Canvas::isRootCanvas() const {
  for (Object* p = object().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

// The scene's interface system exists once there is a canvas, so that it takes pointer events
// from the first frame on.
void Canvas::OnEnable() {
  scene().GetSystem<UiSystem>();
  scene().GetSystem<ComponentList<Canvas>>().Add(*this);
}

void ApplyGroups(const Object& o, GroupState& state) {
  for (const auto& c : o.components()) {
    auto* g = dynamic_cast<const CanvasGroup*>(c.get());
    if (!g || !g->enabled()) continue;
    // Opacities multiply (0.5 under 0.5 gives 0.25), while a flag once false stays false, so the
    // order of the walk doesn't matter.
    state.alpha *= Clamp01(g->alpha);
    state.interactable = state.interactable && g->interactable;
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
  }
}

GroupState GroupStateOf(const Object& o) {
  GroupState s;
  for (const Object* p = &o; p; p = p->parent()) ApplyGroups(*p, s);
  return s;
}

Canvas* RootCanvasOf(const Object& o) {
  Canvas* found = nullptr;
  // No early exit: the last canvas found is the topmost.
  for (const Object* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) found = c;
  return found;
}

void Canvas::OnDestroy() {
  if (auto* list = scene().FindSystem<ComponentList<Canvas>>()) list->Remove(*this);
}

}  // namespace engine
