#pragma once
// The desktop's interstitial: a full-screen card of our own with the lifetime totals and the
// last round's winner. It pauses the game when it starts and closes by itself after
// showSeconds of real time, or at once on a click on it; the scene binds the resume to its
// close, as for every pausing panel. The winner's name and the draw word follow the language.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/fwd.h"

class Holder;

class IntermissionCard : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its anim shows and closes the card
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> simulationsValue;
  engine::Ref<engine::Text> rockWinsValue;
  engine::Ref<engine::Text> paperWinsValue;
  engine::Ref<engine::Text> scissorsWinsValue;
  engine::Ref<engine::Object> lastRoundObj;  // hidden until a round has ended in this run
  engine::Ref<engine::UiImage> lastRoundImg;
  engine::Ref<engine::Text> lastRoundName;
  engine::SpriteRef drawSprite;
  std::string drawWord = "Draw";
  engine::Ref<engine::RectTransform> countdownBar;  // runs down from full width while it shows
  float showSeconds = 4;

  void OnEdit() override;
  void Start() override;
  // Plays the closing animation (once; later calls do nothing).
  void Close();

 private:
  void TextUpdate();
  engine::Task CloseLater();
  bool closing_ = false;
};
