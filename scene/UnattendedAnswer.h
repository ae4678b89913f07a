#pragma once
// Answers a panel that waits for the player when nobody is at the screen (headless batch runs):
// after `after` seconds of real time it presses `answer`, so the run goes on.
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/platform/player_presence.h"
#include "engine/runtime/engine.h"
#include "engine/ui/widgets.h"

namespace scene {

class UnattendedAnswer : public engine::Component {
 public:
  engine::Ref<engine::Button> answer;
  float after = 2;

  void Start() override {
    if (!engine::PlayerPresent(scene().engine())) StartTask(Answer());
  }

 private:
  engine::Task Answer() {
    co_await engine::WaitRealSeconds(after);
    if (!answer) co_return;
    engine::Log::Info("UnattendedAnswer | Answer | nobody at the screen: " +
                      answer->object().name());
    answer->Click();
  }
};

}  // namespace scene
