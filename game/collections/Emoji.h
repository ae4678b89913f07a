#pragma once
// A tile of the collection browser: a picture that a tap puts into the selected slot.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

class Holder;

class Emoji : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its button, img, obj and rt are used
  engine::SpriteRef sprite;

  void OnEdit() override;
  void Start() override;
  void Set(engine::SpriteRef theSprite);
  void Action();
};
