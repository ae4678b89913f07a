#pragma once
// The whole game scene on the test host: LoadGame() registers and loads it, then lets its objects
// start; the helpers read and drive its interface by object name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/engine_fixture.h"

class GameSceneFixture : public EngineFixture {
 protected:
  // Loads the game scene and steps `frames` frames (0: its objects are built but not started).
  void LoadGame(int frames = 2) {
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    Step(frames);
  }
  scene::GameData& data() { return scene::SharedGameData(engine); }

  engine::Rect ScreenRectOf(std::string_view name) {
    return Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
  }
  engine::Vec2 CentreOf(std::string_view name) { return ScreenRectOf(name).center(); }
  // The text of the named label, or a note that there is no such object.
  std::string TextOf(std::string_view name) {
    engine::Object* o = Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<no object " + std::string(name) + ">";
  }
  // Opens the options panel with the settings button and lets it grow in.
  void OpenOptions() {
    Press("Settings Button");
    Step(30);
    ASSERT_TRUE(Find("Options")->activeInHierarchy());
  }
};
