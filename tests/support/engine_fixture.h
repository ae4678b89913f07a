#pragma once
// Test host: a fresh engine on the headless clock, a scene built from a builder function, and the
// log lines written while the test runs.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "engine/ui/widgets.h"

class EngineFixture : public ::testing::Test {
 protected:
  engine::LogCapture log;  // first in, last out: the engine may log while it shuts down
  engine::Engine engine{engine::EngineConfig{}};
  engine::HeadlessHost host{engine};

  void Load(engine::SceneBuilder builder) {
    engine.RegisterScene(0, std::move(builder));
    engine.LoadScene(0);
  }
  void Step(int frames = 1) { host.Step(frames); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000) {
    return host.StepUntil(done, maxFrames);
  }
  engine::Object* Find(std::string_view name) { return engine.scene().Find(name); }
  engine::Scene& scene() { return engine.scene(); }
  // Presses the button on the named object, as a tap would.
  void Press(std::string_view name) {
    engine::Object* o = Find(name);
    ASSERT_NE(o, nullptr) << "no object named " << name;
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name << " has no button";
    button->Click();
  }
};
