// The crowd at scale, headless on the real game scene, with the kinds' nearest-element index
// (and with the plain scan beside it): the cost of a steady frame, whole rounds (median, 95th
// percentile and the slowest frame of the second half against the first half's median), and
// the memory and the allocations each element and each frame take. bench/figures runs these
// and the window and prints the table of the README.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/alloc_count.h"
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
  const std::uint64_t before = bench::CountedSoFar().calls;
  for (auto _ : state) crowd.host.Step(frames);
  const double stepped = static_cast<double>(state.iterations()) * frames;
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::CountedSoFar().calls - before) / stepped;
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
  // A round that slows as it goes: its second half's slowest frame against its first half's
  // median.
  const auto half = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::vector<double> first(times.begin(), half);
  const double secondMax = half == times.end() ? 0.0 : *std::max_element(half, times.end());
  std::sort(first.begin(), first.end());
  std::sort(times.begin(), times.end());
  auto at = [](const std::vector<double>& t, double q) {
    return t.empty() ? 0.0 : t[std::min(t.size() - 1, std::size_t(q * t.size()))];
  };
  state.counters["frames"] = static_cast<double>(times.size());
  state.counters["median_ms"] = at(times, 0.5);
  state.counters["p95_ms"] = at(times, 0.95);
  state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
  state.counters["first_half_median_ms"] = at(first, 0.5);
  state.counters["second_half_max_ms"] = secondMax;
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

// The process's resident memory in kilobytes: "VmHWM:" the largest it has had, "VmRSS:" now.
long ResidentKilobytes(const char* which) {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, which, std::strlen(which)) == 0)
        kb = std::atol(line + std::strlen(which));
    std::fclose(f);
  }
  return kb;
}

// A crowd's memory, in a process of its own (bench/figures runs each in a process of its own: a
// process keeps the memory it had): the operator new calls from an empty program to the crowd
// spawned and searching, the calls a frame in the steady state, and the peak resident memory
// over the first ten seconds of the round, with the resident memory and malloc's share at their
// end (the rest is mostly the engine's pools). RPS_ALLOC_SIZES=1 prints the sizes asked for while
// the crowd was made.
void Memory(benchmark::State& state) {
  const int perKind = static_cast<int>(state.range(0));
  const bool sizes = std::getenv("RPS_ALLOC_SIZES") != nullptr;
  constexpr int kCounted = 60, kRound = 600;
  double made = 0, perFrame = 0, rssNow = 0, heapNow = 0;
  for (auto _ : state) {
    const std::uint64_t start = bench::CountedSoFar().calls;
    bench::CountSizes(sizes);
    Crowd crowd(perKind, state.range(1) != 0, false);
    crowd.host.Step(kWarmUp);
    bench::CountSizes(false);
    const std::uint64_t warm = bench::CountedSoFar().calls;
    crowd.host.Step(kCounted);
    const std::uint64_t steady = bench::CountedSoFar().calls;
    crowd.host.Step(kRound - kWarmUp - kCounted);
    made = static_cast<double>(warm - start);
    perFrame = static_cast<double>(steady - warm) / kCounted;
    rssNow = ResidentKilobytes("VmRSS:");
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    heapNow = static_cast<double>(heap.uordblks + heap.hblkhd);
#endif
  }
  if (sizes) {
    const std::uint64_t* counts = bench::SizeCounts();
    for (std::size_t k = 0; k < bench::kSizeSlots; ++k)
      if (counts[k] > 0)
        std::fprintf(stderr, "%s%zu bytes: %llu\n", k + 1 == bench::kSizeSlots ? ">= " : "up to ",
                     k * 8 + 7, static_cast<unsigned long long>(counts[k]));
  }
  state.counters["elements"] = 3.0 * perKind;
  state.counters["allocs_made"] = made;
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["peak_rss_MB"] = ResidentKilobytes("VmHWM:") / 1024.0;
  state.counters["rss_MB"] = rssNow / 1024.0;       // after the ten seconds
  state.counters["heap_MB"] = heapNow / 1048576.0;  // malloc's blocks in use then (glibc)
}

BENCHMARK(Memory)
    ->ArgNames({"perKind", "turning"})
    ->Args({100, 0})
    ->Args({33334, 0})
    ->Args({100, 1})
    ->Args({33334, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
