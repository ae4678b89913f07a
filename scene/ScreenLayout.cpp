#include "scene/ScreenLayout.h"

#include "engine/runtime/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ManElement.h"
#include "scene/scene_values.h"

namespace scene {

void ScreenLayout::Apply() {
  engine::Engine& e = scene().engine();
  int wide = e.screenWidth() > e.screenHeight() ? 1 : 0;
  if (wide == landscape_) return;
  landscape_ = wide;
  if (auto* canvas = object().GetComponent<engine::Canvas>())
    canvas->referenceResolution = wide ? values::landscapeReference : engine::kReferenceResolution;
  if (Cam::i && Cam::i->cam)
    Cam::i->cam->viewRaise = wide ? values::landscapeViewRaise : values::cameraViewRaise;
  if (ManElement::i)
    ManElement::i->generationOffcet =
        wide ? values::landscapeGenerationOffcet : values::generationOffcet;
  // The options panel: between the top bar and the settings button when upright; down to near
  // the bottom when wide, where the button sits beside it.
  if (engine::Object* options = scene().Find("Options"))
    if (auto* rt = options->GetComponent<engine::RectTransform>()) {
      float bottom = wide ? 40.0f : 205.0f, top = 260.0f;
      rt->anchoredPosition = {0, (bottom - top) / 2};
      rt->sizeDelta = {980, -(bottom + top)};
    }
}

}  // namespace scene
