#include "scene/ScreenLayout.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/Anim.h"
#include "game/simulation/Cam.h"
#include "scene/PlayArea.h"
#include "scene/scene_values.h"

namespace scene {

void ScreenLayout::Apply() {
  engine::Engine& e = scene().engine();
  int wide = e.screenWidth() > e.screenHeight() ? 1 : 0;
  if (wide != landscape_) ChangeShape(wide);
  // Every frame: a window dragged to a new size shows the arena on the new free area at once.
  auto* canvas = object().GetComponent<engine::Canvas>();
  if (!canvas || !Cam::i || !Cam::i->cam) return;
  engine::Vec2 screen{static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
  if (screen.x <= 0 || screen.y <= 0) return;
  engine::Rect area =
      PlayAreaPixels(screen, canvas->scaleFactor(), Cam::i->cam->orthographicSize,
                     {values::topBand, values::controlBand, values::playMargin, values::overshoot});
  Cam::i->cam->viewRect = {area.x / screen.x, area.y / screen.y, area.width / screen.x,
                           area.height / screen.y};
}

void ScreenLayout::ChangeShape(int wide) {
  landscape_ = wide;
  if (auto* canvas = object().GetComponent<engine::Canvas>())
    canvas->referenceResolution = wide ? values::landscapeReference : engine::kReferenceResolution;
  // The options panel: between the top bar and the settings button when upright; down to near
  // the bottom when wide, where the button sits beside it.
  if (engine::Object* options = scene().Find("Options"))
    if (auto* rt = options->GetComponent<engine::RectTransform>()) {
      float bottom = wide ? 40.0f : 205.0f, top = 260.0f;
      rt->anchoredPosition = {0, (bottom - top) / 2};
      rt->sizeDelta = {980, -(bottom + top)};
    }
  // A wide window is 1440 reference pixels high: the game-over panel with its round card under it
  // (1346 high) shows at 0.8 of its size in the room under the top bar, and the collection
  // browser gives its emoji grid less height so that the whole panel fits.
  auto place = [this](const char* name, engine::Vec2 position, float height) {
    if (engine::Object* o = scene().Find(name))
      if (auto* rt = o->GetComponent<engine::RectTransform>()) {
        rt->anchoredPosition = position;
        rt->sizeDelta.y = height;
      }
  };
  place("Game Over", {0, wide ? 0.0f : 200.0f}, 960);
  if (engine::Object* o = scene().Find("Game Over"))
    if (auto* anim = o->GetComponent<Anim>()) {
      float scale = wide ? 0.8f : 1.0f;
      anim->edit().startScale = {scale, scale, 1};
      if (o->activeSelf()) o->transform().SetLocalScale(anim->settings().startScale);
    }
  place("Collection Browser", {0, wide ? -6.0f : -10.0f}, wide ? 1390.0f : 1500.0f);
  place("Emoji Grid", {0, -505}, wide ? 500.0f : 610.0f);
}

}  // namespace scene
