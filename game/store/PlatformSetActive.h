#pragma once
// Shows or hides an object on the web-platform build (whether it shows there is its own
// yandexGames flag); on every other build the object keeps its edit-time state.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class PlatformSetActive : public engine::Component {
 public:
  engine::Ref<engine::Object> obj;
  bool yandexGames = false;

  void OnEdit() override {
    if (!obj) obj = object();
  }
  void Start() override;
};
