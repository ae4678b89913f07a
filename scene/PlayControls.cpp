/*
 * Builds the control column and the help overlay, then leaves them to small components that work
 * together through clicks and engine state. BuildPlayControls makes the buttons, attaches the
 * components that act on them and hands the buttons to KeyControls on the canvas. Because Space
 * clicks a button instead of pausing by itself, PauseSwap sees it like a tap. The engine holds the
 * play speed and the recording state; SpeedSteps and RecordToggle read them from there for their
 * labels. AwayPause stands apart from the buttons and calls ManTime directly.
 */
#include "scene/PlayControls.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/player_presence.h"
#include "engine/record/recorder.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/audio/ButtonChangeMusic.h"
#include "game/audio/ButtonChangeSFX.h"
#include "game/audio/ManAudio.h"
#include "game/presentation/Anim.h"
#include "game/settings/ToggleSlider.h"
#include "game/simulation/ButtonRestart.h"
#include "game/simulation/ButtonTimeScale.h"
#include "game/simulation/ManTime.h"
#include "game/study/ManStudy.h"
#include "scene/EscapeCloses.h"
#include "scene/palette.h"
#include "scene/ui_kit.h"

namespace scene {

using engine::Object;
using kit::At;
using kit::Fill;
using namespace palette;

void SpeedSteps::Start() {
  if (button) button->onClick.Subscribe(*this, [this] { Next(); });
  Show();
}

// The current step is found from the engine's play speed, not from a counter here. At 4 the match
// is k = 2, and (2 + 1) % 3 = 0 leads back to 1x. A speed equal to none of the steps leaves next
// at 0, so the click sets 1x.
void SpeedSteps::Next() {
  float& speed = scene().engine().time().playSpeed;
  std::size_t next = 0;
  for (std::size_t k = 0; k < kSteps.size(); ++k)
    if (speed == kSteps[k]) next = (k + 1) % kSteps.size();
  speed = kSteps[next];
  Show();
}

// Start calls this too, so a speed set before this component began replaces the label's built-in
// text. The cast drops fractions: a step of 1.5 would read as 1.
void SpeedSteps::Show() {
  if (!label) return;
  float speed = scene().engine().time().playSpeed;
  label->text = std::to_string(static_cast<int>(speed)) + "\u00D7";
}

// The swap follows clicks on these two buttons and does not look at the time scale, so AwayPause's
// pause leaves the pause button showing.
void PauseSwap::Start() {
  auto swap = [this](bool paused) {
    if (pauseObj) pauseObj->SetActive(!paused);
    if (resumeObj) resumeObj->SetActive(paused);
  };
  if (pauseObj)
    if (auto* b = pauseObj->GetComponent<engine::Button>())
      b->onClick.Subscribe(*this, [swap] { swap(true); });
  if (resumeObj)
    if (auto* b = resumeObj->GetComponent<engine::Button>())
      b->onClick.Subscribe(*this, [swap] { swap(false); });
  swap(false);
}

void RecordToggle::Start() {
  // A build without the recorder (the browser's) shows no button for it.
  if (!engine::RecordFormatAvailable(engine::RecordFormat::Gif)) {
    // Leaves before subscribing. KeyControls tests whether this object is active before V clicks
    // the button, so hiding it also silences the key.
    object().SetActive(false);
    return;
  }
  if (button)
    button->onClick.Subscribe(
        *this, [this] { engine::KeysOf(scene().engine()).RequestRecordingToggle(); });
  shown_ = true;  // so the first update writes the label
}

void RecordToggle::Update() {
  // Polled every frame because a click only sends a request: the label changes when the recorder's
  // state does.
  const bool on = engine::KeysOf(scene().engine()).recording();
  if (!label || on == shown_) return;
  shown_ = on;
  label->text = on ? "\u25A0" : "\u25CF";
  label->color = on ? palette::kText : engine::Color{0.95f, 0.25f, 0.25f, 1};
}

// Acts on changes only: holding_ marks a Stop still to be matched, so each gets one Continue
// however many frames the window stays away. Switching the toggle off while away also releases the
// pause. Without a ManTime, holding_ keeps its value and the change is tried again next frame.
void AwayPause::Update() {
  bool away = !engine::WindowInView(scene().engine()) && (!toggle || toggle->isOn);
  if (away == holding_ || !ManTime::i) return;
  holding_ = away;
  if (away)
    ManTime::i->Stop();
  else
    ManTime::i->Continue();
}

void KeyControls::Update() {
  for (const engine::KeyPress& press : engine::KeysOf(scene().engine()).TakePresses()) Apply(press);
}

void KeyControls::Apply(const engine::KeyPress& press) {
  using engine::Key;
  switch (press.key) {
    // The resume button is tested first: it is active only after a pause click, so when it is
    // hidden the press means pause.
    case Key::Space:
      if (resumeButton && resumeButton->object().activeInHierarchy())
        resumeButton->Click();
      else if (pauseButton)
        pauseButton->Click();
      break;
    case Key::R:
      if (restartButton) restartButton->Click();
      break;
    case Key::F:
      if (speedButton) speedButton->Click();
      break;
    case Key::M: MuteAll(); break;
    case Key::V:
      if (recordButton && recordButton->object().activeInHierarchy()) recordButton->Click();
      break;
    case Key::P:
      if (ManStudy::i) ManStudy::i->Replay();
      break;
    case Key::Q: scene().engine().Quit(); break;
    case Key::F11: engine::KeysOf(scene().engine()).RequestFullscreenToggle(); break;
    case Key::H:
    case Key::Question: ToggleHelp(); break;
    // One press closes one thing. The help overlay carries no EscapeCloses, so it is handled here,
    // ahead of any panel, which waits for the next press.
    case Key::Escape:
      if (helpOverlay && helpOverlay->activeSelf())
        helpOverlay->SetActive(false);
      else
        CloseTopmostPanel(scene().engine());
      break;
    default: break;
  }
}

void KeyControls::ToggleHelp() {
  if (helpOverlay) helpOverlay->SetActive(!helpOverlay->activeSelf());
}

// Both channels off when either is on; both on again when both are off.
void KeyControls::MuteAll() {
  auto* music = scene().FindComponent<ButtonChangeMusic>();
  auto* sfx = scene().FindComponent<ButtonChangeSFX>();
  bool musicOn = !ManAudio::MusicStoredOff(), sfxOn = !ManAudio::SfxStoredOff();
  bool turnOff = musicOn || sfxOn;
  // A channel changes only where its state equals turnOff. With music on and effects off, turnOff
  // is true: music changes, effects stay. With both off, turnOff is false and both change.
  if (music && musicOn == turnOff) music->Change();
  if (sfx && sfxOn == turnOff) sfx->Change();
}

namespace {

// One key and what it does, in the help overlay.
void HelpLine(engine::Scene& s, Object& parent, int row, const char* key, const char* what) {
  // Rows are 74 apart and 70 high. The eleventh, row 10, is centred at -150 - 740 = -890 in a
  // panel 980 high; a twelfth, at -964, would run past the bottom edge.
  float y = -150 - 74.0f * row;
  std::string name = std::string("Help ") + what;
  // A gap between the columns; one line each, shrunk to its box when long.
  kit::Label(s, &parent, name + " Key", At({0, 1}, {50, y}, {225, 70}, {0, 0.5f}), key, 44, kWarm,
             engine::TextAnchor::MiddleLeft)
      .wrap = false;
  kit::Label(s, &parent, name, At({0, 1}, {295, y}, {585, 70}, {0, 0.5f}), what, 44, kText,
             engine::TextAnchor::MiddleLeft)
      .wrap = false;
}

}  // namespace

void BuildPlayControls(engine::Scene& s, Object& canvas) {
  // A column above the settings button, bottom right.
  Object& column =
      kit::Node(s, &canvas, "Play Controls", At({1, 0}, {-110, 200}, {130, 750}, {0.5f, 0}));
  // Offsets count up from the column's bottom in steps of 150, so buttons 130 high keep 20 between
  // them; the highest, at 600, ends at 730 of the column's 750.
  auto place = [](float y) { return At({0.5f, 0}, {0, y}, {130, 130}, {0.5f, 0}); };

  engine::Button& pause =
      kit::ButtonBox(s, &column, "Pause Button", place(0), kButton, "\u275A\u275A", 48);
  pause.object().AddComponent<ButtonTimeScale>().continueTime = false;
  // Shares the pause button's place, since PauseSwap leaves one of the two active at a time.
  engine::Button& resume =
      kit::ButtonBox(s, &column, "Resume Button", place(0), kAccentDark, "\u25B6", 56);
  resume.object().AddComponent<ButtonTimeScale>().continueTime = true;
  auto& swap = column.AddComponent<PauseSwap>();
  swap.pauseObj = pause.object();
  swap.resumeObj = resume.object();

  engine::Button& restart =
      kit::ButtonBox(s, &column, "Restart Button", place(150), kButton, "\u21BB", 64);
  restart.object().AddComponent<ButtonRestart>();

  engine::Button& speed = kit::ButtonBox(s, &column, "Speed Button", place(300), kButton);
  auto& steps = speed.object().AddComponent<SpeedSteps>();
  steps.button = speed;
  steps.label = kit::Label(s, &speed.object(), "Speed Label", Fill(8), "1\u00D7", 52, kText);

  engine::Button& help = kit::ButtonBox(s, &column, "Help Button", place(450), kButton, "?", 60);

  engine::Button& record = kit::ButtonBox(s, &column, "Record Button", place(600), kButton);
  auto& recordToggle = record.object().AddComponent<RecordToggle>();
  recordToggle.button = record;
  recordToggle.label = kit::Label(s, &record.object(), "Record Label", Fill(8), "\u25CF", 60,
                                  engine::Color{0.95f, 0.25f, 0.25f, 1});

  // The help overlay: every key, over the arena, left of the control column; a tap on it or
  // Escape closes it.
  engine::UiImage& overlay = kit::Box(s, &canvas, "Help", At({0.5f, 0.5f}, {-40, 0}, {900, 980}),
                                      kPanelSolid, kit::RoundedSprite());
  Object& o = overlay.object();
  kit::Label(s, &o, "Help Title", At({0.5f, 1}, {0, -30}, {800, 90}, {0.5f, 1}), "Keys", 60, kText);
  int row = 0;
  HelpLine(s, o, row++, "Space", "pause / resume");
  HelpLine(s, o, row++, "R", "restart");
  HelpLine(s, o, row++, "F", "speed 1\u00D7 2\u00D7 4\u00D7");
  HelpLine(s, o, row++, "M", "mute all sound");
  HelpLine(s, o, row++, "P", "replay last round, any time");
  HelpLine(s, o, row++, "V", "record a video");
  HelpLine(s, o, row++, "F11", "full screen");
  HelpLine(s, o, row++, "Escape", "close the panel");
  HelpLine(s, o, row++, "H or ?", "this help");
  HelpLine(s, o, row++, "Q, Ctrl+Q", "quit");
  HelpLine(s, o, row++, "Drag", "move an element");
  auto& closeOnTap = o.AddComponent<engine::Button>();
  closeOnTap.targetGraphic = &overlay;
  engine::Ref<Object> overlayRef = o;
  closeOnTap.onClick.Subscribe(closeOnTap, [overlayRef] {
    if (overlayRef) overlayRef->SetActive(false);
  });
  o.SetActive(false);

  // No toggle is set here, which AwayPause takes as switched on.
  canvas.AddComponent<AwayPause>();
  auto& keys = canvas.AddComponent<KeyControls>();
  keys.pauseButton = pause;
  keys.resumeButton = resume;
  keys.restartButton = restart;
  keys.speedButton = speed;
  keys.recordButton = record;
  keys.helpOverlay = o;
  engine::Ref<KeyControls> keysRef = keys;
  help.onClick.Subscribe(help, [keysRef] {
    if (keysRef) keysRef->ToggleHelp();
  });
}

}  // namespace scene
