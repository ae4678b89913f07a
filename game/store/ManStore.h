#pragma once
// The store the build is published on: set on the build for the Yandex Games web platform.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ManStore : public engine::Component {
 public:
  static inline engine::Ref<ManStore> i;
  bool yandexGames = false;

  void OnCreate() override { i = this; }
};
