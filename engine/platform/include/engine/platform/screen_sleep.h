#pragma once
// The screen's sleep time-out: whether the display may dim and sleep while the game runs.
#include <memory>

#include "engine/core/ref.h"

namespace engine {

class Services;

class ScreenSleep : public Trackable {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;  // whatever the device is set to

  // Seconds without input before the screen sleeps, or one of the two values above. A desktop
  // only knows "never" and "as the system says".
  virtual void SetSleepTimeout(int timeout) = 0;
};

class RecordingScreenSleep : public ScreenSleep {
 public:
  void SetSleepTimeout(int timeout) override { timeout_ = timeout; }
  int timeout() const { return timeout_; }

 private:
  int timeout_ = kSystemSetting;
};

ScreenSleep& ScreenSleepOf(Services& engine);
void SetScreenSleep(Services& engine, std::shared_ptr<ScreenSleep> service);

}  // namespace engine
