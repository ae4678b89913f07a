#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace {

// Stand-in for a scene object's transform: the scale a tween drives and a liveness flag.
struct FakeTransform {
  engine::Vec3 scale{1, 1, 1};
};

// One frame of 10,000 endless scale pulses, each with a liveness check and a setter, the way
// the arena's elements and interface pieces use them.
void BM_TweensUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Tweens tweens;
  std::vector<FakeTransform> transforms(count);
  auto alive = std::make_shared<bool>(true);
  for (int i = 0; i < count; ++i) {
    FakeTransform* tr = &transforms[i];
    tweens
        .To([tr] { return tr->scale; }, [tr](engine::Vec3 s) { tr->scale = s; }, {1.2f, 1.2f, 1.2f},
            0.5f + 0.0001f * i)
        .SetAlive([a = std::weak_ptr<bool>(alive)] { return !a.expired(); })
        .SetEase(engine::Ease::InOutExpo)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(i % 2 == 0);
  }
  tweens.Update(0.016f, 0.016f);  // every tween has begun before timing starts
  for (auto _ : state) {
    tweens.Update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(transforms.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
