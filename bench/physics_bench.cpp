// One fixed physics step (0.02 s) plus the pair reports, for crowds of elements with circle
// trigger areas of radius 0.5: spread out with no overlaps, and packed so that each one overlaps
// about 30 others, as when thousands chase one target; and packed in patches of three kinds whose
// pairs within a kind are skipped by their group, as in a game late in a round.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using engine::BodyId;
using engine::PhysicsWorld;
using engine::Vec2;

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.5f;
constexpr float kPi = 3.14159265f;

struct Crowd {
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
  std::vector<BodyId> bodies;
  std::vector<float> phase;
  std::uint64_t userSum = 0;
};

// A fixed-seed generator so that every run builds the same crowd.
class Lcg {
 public:
  float Next01() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }
  std::uint32_t NextBits() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 32);
  }

 private:
  std::uint64_t state_ = 12345;
};

Crowd MakeCrowd(const std::vector<Vec2>& positions, Vec2 drift) {
  Crowd crowd;
  crowd.world->SetPairHandler(
      [&sum = crowd.userSum](std::uint64_t a, std::uint64_t b) { sum += a ^ b; });
  Lcg rng, ranks;
  std::uint64_t user = 1;
  for (Vec2 p : positions) {
    // Ranks at random, as the game draws them: the reports jump about the crowd.
    BodyId id = crowd.world->CreateBody(
        {.position = p, .mass = 1, .linearDrag = 1, .user = user++, .rank = ranks.NextBits()});
    crowd.world->AddCircleTrigger(id, kRadius);
    crowd.world->SetVelocity(id, drift);
    crowd.bodies.push_back(id);
    crowd.phase.push_back(rng.Next01() * 2 * kPi);
  }
  return crowd;
}

std::vector<Vec2> Grid(int count, float spacing) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  std::vector<Vec2> out;
  for (int i = 0; i < count; ++i)
    out.push_back({static_cast<float>(i % side) * spacing, static_cast<float>(i / side) * spacing});
  return out;
}

// Uniform in a square sized so that the mean number of other centres within 2 radii is `overlaps`.
std::vector<Vec2> Packed(int count, float overlaps) {
  const float area = static_cast<float>(count) * kPi * (2 * kRadius) * (2 * kRadius) / overlaps;
  const float side = std::sqrt(area);
  Lcg rng;
  std::vector<Vec2> out;
  for (int i = 0; i < count; ++i) out.push_back({rng.Next01() * side, rng.Next01() * side});
  return out;
}

void Report(benchmark::State& state, const Crowd& crowd) {
  const double pairs = static_cast<double>(crowd.world->PairCount());
  state.counters["pairs"] = pairs;
  state.counters["overlapsPerBody"] = 2 * pairs / static_cast<double>(crowd.bodies.size());
  state.counters["moved"] = static_cast<double>(crowd.world->MovedBodies().size());
}

// Every body drifts at the same velocity (drag is undone each step), so the whole crowd moves
// but no pair begins or ends.
void RunDrifting(benchmark::State& state, Crowd& crowd, Vec2 drift) {
  for (int i = 0; i < 5; ++i) crowd.world->Step(kDt);  // contacts created before timing
  for (auto _ : state) {
    state.PauseTiming();
    for (BodyId id : crowd.bodies) crowd.world->SetVelocity(id, drift);
    state.ResumeTiming();
    crowd.world->Step(kDt);
  }
  benchmark::DoNotOptimize(crowd.userSum);
  Report(state, crowd);
}

void BM_StepSpread(benchmark::State& state) {
  const Vec2 drift{1.5f, 1.0f};
  Crowd crowd = MakeCrowd(Grid(static_cast<int>(state.range(0)), 4 * kRadius), drift);
  RunDrifting(state, crowd, drift);
}
BENCHMARK(BM_StepSpread)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_StepPackedDrifting(benchmark::State& state) {
  const Vec2 drift{1.5f, 1.0f};
  Crowd crowd = MakeCrowd(Packed(static_cast<int>(state.range(0)), 30), drift);
  RunDrifting(state, crowd, drift);
}
BENCHMARK(BM_StepPackedDrifting)->Arg(3000)->Unit(benchmark::kMillisecond);

// Packed and jostling: on top of the drift each body circles on its own phase (radius ~0.16),
// so neighbours keep coming and going while the crowd keeps its density.
void BM_StepPackedJostling(benchmark::State& state) {
  const Vec2 drift{1.5f, 1.0f};
  Crowd crowd = MakeCrowd(Packed(static_cast<int>(state.range(0)), 30), drift);
  for (int i = 0; i < 5; ++i) crowd.world->Step(kDt);
  float t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t += kDt;
    for (std::size_t i = 0; i < crowd.bodies.size(); ++i) {
      const float a = crowd.phase[i] + 2 * kPi * t;
      crowd.world->SetVelocity(crowd.bodies[i], drift + Vec2{std::cos(a), std::sin(a)});
    }
    state.ResumeTiming();
    crowd.world->Step(kDt);
  }
  benchmark::DoNotOptimize(crowd.userSum);
  Report(state, crowd);
}
BENCHMARK(BM_StepPackedJostling)->Arg(3000)->Unit(benchmark::kMillisecond);

// Packed, drifting, each body in the group of its patch (patches of three kinds, about six
// units across): only the pairs across a patch's border are reported.
void BM_StepPackedKinds(benchmark::State& state) {
  const Vec2 drift{1.5f, 1.0f};
  Crowd crowd = MakeCrowd(Packed(static_cast<int>(state.range(0)), 30), drift);
  for (BodyId id : crowd.bodies) {
    const Vec2 at = crowd.world->GetPose(id).position;
    const auto patch =
        static_cast<int>(std::floor(at.x / 6)) + static_cast<int>(std::floor(at.y / 6));
    crowd.world->SetGroup(id, static_cast<std::uint32_t>(patch % 3) + 1);
  }
  RunDrifting(state, crowd, drift);
}
BENCHMARK(BM_StepPackedKinds)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Packed patches of three kinds as above, turning as they chase: every step code turns every
// body where it stands and pushes it along its new heading, as the game does in turning mode
// (the turn and the push are timed with the step).
void BM_StepPackedTurning(benchmark::State& state) {
  Crowd crowd = MakeCrowd(Packed(static_cast<int>(state.range(0)), 30), {});
  for (BodyId id : crowd.bodies) {
    const Vec2 at = crowd.world->GetPose(id).position;
    const auto patch =
        static_cast<int>(std::floor(at.x / 6)) + static_cast<int>(std::floor(at.y / 6));
    crowd.world->SetGroup(id, static_cast<std::uint32_t>(patch % 3) + 1);
  }
  float t = 0;
  for (auto _ : state) {
    t += kDt;
    for (std::size_t i = 0; i < crowd.bodies.size(); ++i) {
      const float a = crowd.phase[i] + 2 * kPi * t;
      const Vec2 at = crowd.world->GetPose(crowd.bodies[i]).position;
      crowd.world->SetPose(crowd.bodies[i], at, a);
      crowd.world->ApplyImpulse(crowd.bodies[i], {0.05f * std::cos(a), 0.05f * std::sin(a)});
    }
    crowd.world->Step(kDt);
  }
  benchmark::DoNotOptimize(crowd.userSum);
  Report(state, crowd);
}
BENCHMARK(BM_StepPackedTurning)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// As crowded as a game of 10,000 a kind (about five overlaps a body), the kinds mixed at random.
void BM_StepMixedKinds(benchmark::State& state) {
  const Vec2 drift{1.5f, 1.0f};
  Crowd crowd = MakeCrowd(Packed(static_cast<int>(state.range(0)), 5), drift);
  Lcg rng;
  for (BodyId id : crowd.bodies)
    crowd.world->SetGroup(id, 1 + static_cast<std::uint32_t>(rng.Next01() * 3));
  RunDrifting(state, crowd, drift);
}
BENCHMARK(BM_StepMixedKinds)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
