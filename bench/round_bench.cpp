// One simulated second of a running round on the real game scene, headless: the baseline for the
// simulation's cost per frame with many elements.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "scene/game_scene.h"

namespace {

void RunningRound(benchmark::State& state) {
  const int perKind = static_cast<int>(state.range(0));
  const bool turning = state.range(1) != 0;
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::Engine engine;
  engine::HeadlessHost host(engine);
  scene::RegisterGameScene(engine);
  engine.LoadScene(scene::kGameSceneIndex);
  // The options read these defaults when they start in the first frame.
  ManGame::i->count_default = perKind;
  ManGame::i->turningMode = turning;
  // Past the spawn, the rest and the first searches: everything moves.
  host.Step(180);
  for (auto _ : state) host.Step(60);
  state.counters["elements"] = static_cast<double>(ManElement::i->activeElementList.size());
  state.counters["frame_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 60, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60,
                                             benchmark::Counter::kIsRate);
  engine::Log::SetMinLevel(engine::LogLevel::Info);
}

BENCHMARK(RunningRound)
    ->ArgNames({"perKind", "turning"})
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
