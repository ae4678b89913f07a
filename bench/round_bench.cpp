// One simulated second of a running round on the real game scene, headless: the baseline for the
// simulation's cost per frame with many elements.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "game/simulation/ElementType.h"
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
  // The options read these defaults when they start in the first frame. The arena grows with
  // the count so that the crowd is as dense as at the default settings (30 a kind in size 10);
  // denser, the first physics steps convert whole clusters and the round is over at once.
  ManGame::i->count_default = perKind;
  ManGame::i->areaSize_default = static_cast<int>(std::lround(10 * std::sqrt(perKind / 30.0)));
  // The turning switch is stored: it sets the mode from the store when it starts.
  engine.prefs().SetInt("turningBool", turning ? 1 : 0);
  // Past the spawn, the rest and the first searches: everything moves.
  host.Step(180);
  for (auto _ : state) host.Step(60);
  state.counters["elements"] = static_cast<double>(ManElement::i->activeElementList.size());
  // Elements still in the kinds' lists: 0 would mean the round ended and the arena was empty.
  state.counters["inPlay"] = static_cast<double>(ManElement::i->rockType->list.size() +
                                                 ManElement::i->paperType->list.size() +
                                                 ManElement::i->scissorsType->list.size());
  state.counters["frame_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 60,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 60, benchmark::Counter::kIsRate);
  engine::Log::SetMinLevel(engine::LogLevel::Info);
}

BENCHMARK(RunningRound)
    ->ArgNames({"perKind", "turning"})
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
