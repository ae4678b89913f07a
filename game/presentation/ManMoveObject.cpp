/*
 * Makes a flying copy of an interface object under the main canvas, places it at the spawn point
 * and starts the animation sets towards the target. Null comes back when an argument or the canvas
 * is absent.
 */
#include "game/presentation/ManMoveObject.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_copy.h"
#include "game/Holder.h"
#include "game/collections/ManCollectionUI.h"
#include "game/presentation/AnimSetController.h"
#include "game/presentation/ManCanvas.h"

engine::Object* ManMoveObject::Create(engine::Ref<engine::Object> moveObj,
                                      engine::Ref<engine::RectTransform> spawnRT,
                                      engine::Ref<engine::RectTransform> targetRt) {
  if (!moveObj || !spawnRT || !targetRt || !ManCanvas::i || !ManCanvas::i->holder ||
      !ManCanvas::i->holder->rt)
    return nullptr;
  engine::Object& copy = engine::CopyInterfaceObject(*moveObj, &ManCanvas::i->holder->rt->object());
  copy.SetName(moveObj->name() + " Flying");
  copy.SetActive(true);
  auto* cg = copy.GetComponent<engine::CanvasGroup>();
  if (!cg) cg = &copy.AddComponent<engine::CanvasGroup>();
  // The copy must not take or block taps meant for the interface beneath it.
  cg->interactable = false;
  cg->blocksRaycasts = false;
  auto* rt = copy.GetComponent<engine::RectTransform>();
  if (!rt) return &copy;
  // Measured before the change of parent, which can alter the size of a stretched rectangle.
  engine::Vec2 measured = rt->size();
  if (ManCollectionUI::i && ManCollectionUI::i->movePlaceTr)
    copy.SetParent(&ManCollectionUI::i->movePlaceTr->object(), false);
  if (measured.x * measured.x + measured.y * measured.y < 1e-10f) measured = size;
  // The copy keeps the measured size whatever its new parent's rectangle.
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = measured;
  // Placed after parent, anchors and size, which can shift the pivot, and before the animations,
  // so the move leaves from the spawn point.
  rt->SetPivotScreenPosition(spawnRT->PivotScreenPosition());
  // The target position is read once here; the copy does not follow a target that moves later.
  if (animSetController) animSetController->PlayAnimations(*rt, targetRt->PivotScreenPosition());
  return &copy;
}
