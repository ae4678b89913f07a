// The game drawn by the software renderer: the background is the camera's clear colour and an
// element's picture lands where the camera projects it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_bridge.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "game/simulation/Cam.h"
#include "game/simulation/Element.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "scene/game_data.h"
#include "scene/game_scene.h"
#include "tests/support/engine_fixture.h"

namespace {

TEST_F(EngineFixture, OffscreenFrameShowsTheClearColourAndElementsWhereTheCameraProjects) {
  engine.SetScreenSize(270, 480);
  engine.AddSystem<app::SceneBridge>(engine);
  scene::RegisterGameScene(engine);
  engine.LoadScene(scene::kGameSceneIndex);
  ManGame::i->count_default = 1;
  ASSERT_TRUE(StepUntil([] { return ManGame::i->gameStart; }, 10));
  scene::GameData& d = scene::SharedGameData(engine);
  Element& rock = *d.rock->list.front();
  // The others far away, so nothing converts; the rock grows in.
  for (auto* kind : {d.paper.get(), d.scissors.get()})
    kind->list.front()->transform().SetPosition({100, 100, 0});
  Step(30);
  engine::Time::SetTimeScale(0);  // hold it where it is put
  rock.transform().SetPosition({2, -3, 0});

  auto& render = engine.AddSystem<engine::RenderSystem>(engine);
  auto offscreen = std::make_shared<engine::OffscreenRenderer>(270, 480);
  render.SetBackend(offscreen);
  engine.FindSystem<app::SceneBridge>()->DrawInterfaceOn(render);
  Step(1);

  engine::Camera& camera = *Cam::i->cam;
  engine::Color clear = camera.backgroundColor;
  engine::Vec3 at = camera.WorldToScreenPoint(rock.transform().position());
  // Left of the arena's middle: nothing but the background there.
  engine::Color bg = offscreen->GetPixel(20, 240);
  EXPECT_NEAR(bg.r, clear.r, 0.01f);
  EXPECT_NEAR(bg.g, clear.g, 0.01f);
  EXPECT_NEAR(bg.b, clear.b, 0.01f);
  engine::Color centre = offscreen->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
  float diff =
      std::abs(centre.r - clear.r) + std::abs(centre.g - clear.g) + std::abs(centre.b - clear.b);
  EXPECT_GT(diff, 0.2f) << "no picture at the rock's projected centre " << at.x << ", " << at.y;
}

}  // namespace
