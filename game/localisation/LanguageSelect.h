#pragma once
// The language button: every tap steps to the next of the ten languages.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class LanguageSelect : public engine::Component {
 public:
  engine::Ref<engine::Button> button;

  void OnEdit() override;
  void Start() override;

 private:
  void ChangeLanguage();
};
