#pragma once
// The player's controls: pause and resume, restart, the speed steps, the help overlay, and the
// keys for them. The keys press the same on-screen buttons a tap would.
#include <array>

#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/platform/keys.h"
#include "engine/ui/fwd.h"

class ToggleSlider;

namespace scene {

// Cycles the play speed through 1x, 2x and 4x on each click; the label shows the step. The
// speed multiplies the game's own time scale, so the end-of-round boost still applies on top.
class SpeedSteps : public engine::Component {
 public:
  static constexpr std::array<float, 3> kSteps{1, 2, 4};
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> label;

  void Start() override;
  void Next();
  void Show();
};

// Shows the pause button while the game runs and the resume button while it is paused.
class PauseSwap : public engine::Component {
 public:
  engine::Ref<engine::Object> pauseObj;
  engine::Ref<engine::Object> resumeObj;

  void Start() override;
};

// Asks the host to start or stop recording a video on each click; the label shows a red dot
// while it does not record and a square (stop) while it does. Hidden where the build has no
// recorder.
class RecordToggle : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> label;

  void Start() override;
  void Update() override;

 private:
  bool shown_ = false;
};

// Pauses the game while its window is in the background or minimised, when the player's switch
// says so, and lets go of that pause when the window is back. It is one request of the nested
// pause, so a pause of the player's own or a dialog's stays as it is.
class AwayPause : public engine::Component {
 public:
  engine::Ref<ToggleSlider> toggle;  // the options' switch; without one it pauses

  void Update() override;

 private:
  bool holding_ = false;
};

// Takes the key presses of each frame and applies them.
class KeyControls : public engine::Component {
 public:
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> speedButton;
  engine::Ref<engine::Button> recordButton;
  engine::Ref<engine::Object> helpOverlay;

  void Update() override;
  void Apply(const engine::KeyPress& press);
  void ToggleHelp();

 private:
  void MuteAll();
};

// Builds the control column, the help overlay and the key map under the canvas.
void BuildPlayControls(engine::Scene& s, engine::Object& canvas);

}  // namespace scene
