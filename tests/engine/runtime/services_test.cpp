// The engine as the services of its modules: one shared object per type, made once, reached from
// a scene and as the current services, the one before coming back when a nested engine goes.
#include "engine/core/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/service_slot.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween.h"

namespace {

struct Counter {
  int value = 0;
};
struct Name {
  std::string text = "default";
};

// Serves both as the interface and as its own fallback, which is why ServiceOf below names it
// twice.
struct Greeter {
  virtual ~Greeter() = default;
  virtual std::string Hello() const { return "stand-in"; }
};
struct RealGreeter : Greeter {
  std::string Hello() const override { return "real"; }
};

TEST(Services, SharedObjectsAreOneOfEachTypeMadeOnceAndKeptAcrossLoads) {
  engine::Engine engine;
  EXPECT_EQ(engine.FindShared<Counter>(), nullptr);
  int made = 0;
  auto make = [&made] {
    ++made;
    return std::make_shared<Counter>();
  };
  // The first call runs make and returns a reference to the stored object, so writing 7 changes
  // what later calls see; the second finds that object and leaves made at 1.
  engine.Shared<Counter>(make).value = 7;
  EXPECT_EQ(engine.Shared<Counter>(make).value, 7);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(engine.Shared<Name>().text, "default");  // another type, another object
  engine::Services& services = engine.scene().services();
  // The engine is itself the Services object, so the lookup through services after two loads
  // reaches the same Counter.
  EXPECT_EQ(&services, &engine);
  engine.RegisterScene(0, [](engine::Scene&) {});
  engine.LoadScene(0);
  engine.LoadScene(0);
  EXPECT_EQ(services.FindShared<Counter>()->value, 7);
}

TEST(Services, AServiceIsItsStandInUntilOneIsSet) {
  engine::Engine engine;
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((engine::ServiceOf<Greeter, Greeter>(engine).Hello()), "stand-in");
  engine::SetService<Greeter>(engine, std::make_shared<RealGreeter>());
  EXPECT_EQ((engine::ServiceOf<Greeter, Greeter>(engine).Hello()), "real");
}

TEST(Services, ANestedEngineIsCurrentWhileItLivesAndTheOuterOneAfter) {
  engine::Engine outer;
  EXPECT_EQ(&engine::Services::Current(), &outer);
  EXPECT_EQ(&engine::Tweens::Current(), &outer.tweens());
  {
    // The block ends the life of inner before the last checks; its destruction has to make outer
    // current again, for tweens as well as services.
    engine::Engine inner;
    EXPECT_EQ(&engine::Services::Current(), &inner);
    EXPECT_EQ(&engine::Tweens::Current(), &inner.tweens());
  }
  EXPECT_EQ(&engine::Services::Current(), &outer);
  EXPECT_EQ(&engine::Tweens::Current(), &outer.tweens());
  EXPECT_EQ(&engine::Engine::Current(), &outer);
}

}  // namespace
