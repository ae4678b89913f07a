// A reload of the real game scene and the two frames that follow it (start pass, spawn), headless:
// what a window resize costs, since every change of the window's size reloads the scene.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "scene/game_scene.h"

namespace {

void SceneReload(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::Engine engine;
  engine::HeadlessHost host(engine);
  scene::RegisterGameScene(engine);
  engine.LoadScene(scene::kGameSceneIndex);
  host.Step(120);
  for (auto _ : state) {
    engine.ReloadScene();
    host.Step(2);
  }
  engine::Log::SetMinLevel(engine::LogLevel::Info);
}

BENCHMARK(SceneReload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
