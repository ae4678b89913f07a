/*
 * GameStart and GameOver drive one panel through its animation, and the static reference, set in
 * OnCreate, is how the win code reaches it.
 */
#pragma once
// The game-over panel: winner picture and title, or the draw picture and title.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/ui/fwd.h"

class Anim;
class ElementType;

class ManGameUI : public engine::Component {
 public:
  static inline engine::Ref<ManGameUI> i;

  engine::Ref<engine::Object> drawIconObj;
  engine::Ref<engine::Object> winIconObj;
  engine::Ref<engine::Object> winTitleObj;
  engine::Ref<engine::Object> drawTitleObj;
  engine::Ref<Anim> winPanelAnim;
  engine::Ref<engine::UiImage> winIconImg;
  // GameOver puts this on winIconImg when the winner is empty, in place of a kind's typeSprite.
  engine::SpriteRef noWinSprite;

  void OnCreate() override { i = this; }
  void GameStart();
  void GameOver(engine::Ref<ElementType> winType);
};
