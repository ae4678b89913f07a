// The crowd at scale, headless on the real game scene, with the kinds' nearest-element index
// and with the plain scan side by side: the cost of a steady frame, whole rounds at 10,000 a
// kind (median and 95th percentile of the frame time), and the memory each element takes.
// bench/figures runs these and the window and prints the table of the README.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "scene/game_scene.h"

namespace {

// Past the spawn, the rest and the first searches: from here on every element searches.
constexpr int kWarmUp = 150;

// A game scene whose first round has `perKind` elements of each kind, as dense as at the
// default settings: the arena's size grows with the square root of the count.
struct Crowd {
  engine::Engine engine;
  engine::HeadlessHost host{engine};
  Crowd(int perKind, bool turning, bool byScan) {
    ElementType::searchByScan = byScan;
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    scene::RegisterGameScene(engine);
    engine.LoadScene(scene::kGameSceneIndex);
    const double count = ManGame::i->count_default, area = ManGame::i->areaSize_default;
    ManGame::i->count_default = perKind;
    ManGame::i->areaSize_default = static_cast<int>(std::lround(area * std::sqrt(perKind / count)));
    // The turning switch is stored: it sets the mode from the store when it starts.
    engine.prefs().SetInt("turningBool", turning ? 1 : 0);
  }
  ~Crowd() {
    ElementType::searchByScan = false;
    engine::Log::SetMinLevel(engine::LogLevel::Info);
  }
  std::size_t inPlay() const {
    return ManElement::i->rockType->list.size() + ManElement::i->paperType->list.size() +
           ManElement::i->scissorsType->list.size();
  }
};

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A steady frame: args per kind, turning, scan; each iteration is `frames` frames.
void Frame(benchmark::State& state) {
  const int perKind = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(state.range(3));
  Crowd crowd(perKind, state.range(1) != 0, state.range(2) != 0);
  crowd.host.Step(kWarmUp);
  for (auto _ : state) crowd.host.Step(frames);
  state.counters["elements"] = static_cast<double>(3 * perKind);
  state.counters["inPlay"] = static_cast<double>(crowd.inPlay());
  state.counters["frame_time"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                             benchmark::Counter::kIsRate);
}

BENCHMARK(Frame)
    ->ArgNames({"perKind", "turning", "scan", "frames"})
    ->Args({1000, 0, 0, 60})
    ->Args({1000, 0, 1, 60})
    ->Args({10000, 0, 0, 60})
    ->Args({10000, 0, 1, 10})
    ->Args({1000, 1, 0, 60})
    ->Args({1000, 1, 1, 60})
    ->Args({10000, 1, 0, 60})
    ->Args({10000, 1, 1, 10})
    ->Args({33334, 0, 0, 60})
    ->Args({33334, 1, 0, 60})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole round at 1,000, 10,000 and 33,334 a kind, from its start to the win or the first 60
// simulated seconds.
void WholeRound(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    Crowd crowd(static_cast<int>(state.range(0)), state.range(1) != 0, false);
    crowd.host.Step(1);  // the round starts and spawns
    times.clear();
    for (int f = 0; f < 3600 && ManGame::i->gameStart; ++f) {
      double t = Seconds();
      crowd.host.Step(1);
      times.push_back((Seconds() - t) * 1000);
    }
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) {
    return times.empty() ? 0.0 : times[std::min(times.size() - 1, std::size_t(q * times.size()))];
  };
  state.counters["frames"] = static_cast<double>(times.size());
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
}

BENCHMARK(WholeRound)
    ->ArgNames({"perKind", "turning"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({33334, 0})
    ->Args({33334, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// Resident memory with 300 and with 30,000 elements spawned and searching; the difference per
// added element.
void BytesPerElement(benchmark::State& state) {
  long small = 0, large = 0;
  for (auto _ : state) {
    {
      Crowd crowd(100, false, false);
      crowd.host.Step(kWarmUp);
      small = ResidentKilobytes();
    }
    {
      Crowd crowd(10000, false, false);
      crowd.host.Step(kWarmUp);
      large = ResidentKilobytes();
    }
  }
  state.counters["rss300_MB"] = small / 1024.0;
  state.counters["rss30000_MB"] = large / 1024.0;
  state.counters["bytes_per_element"] = (large - small) * 1024.0 / (30000 - 300);
}

BENCHMARK(BytesPerElement)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
