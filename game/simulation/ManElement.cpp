#include "game/simulation/ManElement.h"

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "game/collections/ManCollection.h"
#include "game/settings/ManOption.h"
#include "game/simulation/Cam.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementIndicator.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"

void ManElement::DestroyAllTypeElements() {
  if (!ManCollection::i) return;
  for (auto& kind : ManCollection::i->typeList)
    if (kind) kind->DestroyElements();
  // The win check takes this list's size as the whole arena, so entries left from an earlier round
  // would keep a kind from reaching it.
  activeElementList.clear();
}

void ManElement::StartGenerateElementsCoroutine() {
  StopRoundTasks();
  generateTask_ = StartTask(GenerateElementsCoroutine());
}

// A wake-up left over from an earlier round would start the new round's elements before their own
// startDelay is over.
void ManElement::StopRoundTasks() {
  StopTask(generateTask_);
  StopTask(enableTask_);
}

engine::Task ManElement::GenerateElementsCoroutine() {
  if (ManOption::i) ManOption::i->ChangeAreaSize(static_cast<float>(areaSize));
  co_await engine::EndOfFrame();
  // A round that ended before its spawn (cut in its first frame) lays out nothing.
  if (ManGame::i && !ManGame::i->roundInPlay) co_return;

  engine::Engine& e = engine::Engine::Current();
  if (!Cam::i || !Cam::i->cam || !Cam::i->camTr) co_return;
  // The rectangle is measured on the part of the screen the camera's view is laid on (the play
  // area, clear of the interface), so it is a fraction of the free area in any window shape.
  engine::Rect view = Cam::i->cam->ViewPixels(
      {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())});
  screenWidth = view.width;
  screenHeight = view.height;
  float depth = Cam::i->camTr->position().z;
  xWorldMax =
      Cam::i->cam->ScreenToWorldPoint({view.x + generationOffcet * screenWidth, 0, depth}).x;
  yWorldMax =
      Cam::i->cam->ScreenToWorldPoint({0, view.y + screenHeight * generationOffcet, depth}).y;
  for (const auto& prefab : elementPrefabList) {
    if (count < 1) continue;
    for (int k = 0; k < count; ++k) {
      float x = engine::Random::Range(-xWorldMax, xWorldMax);
      float y = engine::Random::Range(-yWorldMax, yWorldMax);
      SpawnElement(prefab, {x, y});
    }
  }
  if (ManWin::i) ManWin::i->StartWinCoroutine();
  enableTask_ = StartTask(EnableElementUpdate());
  if (ManGame::i) ManGame::i->gameStart = true;
}

void ManElement::SpawnElement(const engine::Template& prefab, engine::Vec2 position) {
  engine::Object& o = scene().Instantiate(prefab, engine::Vec3{position.x, position.y, 0});
  activeElementList.emplace_back(o);
}

engine::Task ManElement::EnableElementUpdate() {
  co_await engine::WaitSeconds(startDelay);
  if (!ManCollection::i) co_return;
  for (auto& kind : ManCollection::i->typeList) {
    if (!kind) continue;
    // A search's first step may not change the list, but be safe: walk a copy.
    std::vector<engine::Ref<Element>> elements(kind->list.begin(), kind->list.end());
    for (auto& element : elements)
      if (element) element->StartUpdateCoroutine();
  }
}

// The first row that lacks its indicator, kind or text ends the update: without a paper indicator,
// rock is refreshed and scissors keeps its old count.
void ManElement::UpdateElementVisualValue() {
  auto show = [](engine::Ref<ElementIndicator>& visual, engine::Ref<ElementType>& kind) {
    if (!visual || !kind || !visual->elementCountText) return false;
    visual->elementCountText->text = (std::to_string(kind->list.size()));
    return true;
  };
  if (!show(rockElementVisual, rockType)) return;
  if (!show(paperElementVisual, paperType)) return;
  show(scissorsElementVisual, scissorsType);
}
