#pragma once
// The arena: element templates, the elements in play, the kinds and their indicators, the spawn
// rectangle and the tasks that spawn and wake the elements.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

class ElementType;
class ElementIndicator;

class ManElement : public engine::Component {
 public:
  static inline engine::Ref<ManElement> i;

  std::vector<engine::Template> elementPrefabList;
  std::vector<engine::Ref<engine::Object>> activeElementList;
  engine::Ref<ElementType> rockType, paperType, scissorsType;
  engine::Ref<ElementIndicator> rockElementVisual, paperElementVisual, scissorsElementVisual;
  float screenWidth = 0, screenHeight = 0;
  float xWorldMax = 0, yWorldMax = 0;
  int areaSize = 10;
  float generationOffcet = 0.9f;
  float startDelay = 1;
  int count = 1;

  void OnCreate() override { i = this; }

  void GameStart() { DestroyAllTypeElements(); }
  void DestroyAllTypeElements();
  void StartGenerateElementsCoroutine();
  engine::Task GenerateElementsCoroutine();
  void SpawnElement(const engine::Template& prefab, engine::Vec2 position);
  void UpdateElementVisualValue();
  // Stops the spawn and wake-up tasks of the round being prepared.
  void StopRoundTasks();

 private:
  engine::Task EnableElementUpdate();
  engine::TaskHandle generateTask_;
  engine::TaskHandle enableTask_;
};
