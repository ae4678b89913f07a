#pragma once
// One star of the rating dialog: an empty or a full picture on its image, a button that takes
// the tap, and the growth of the top star when it is chosen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/tween/easing.h"

class Holder;

class RatingStar : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its img shows the star, its button takes the tap
  engine::SpriteRef starEmpty;
  engine::SpriteRef starFull;
  float lastStarDur = 0.3f;
  engine::Ease lastStarEase = engine::Ease::OutBack;
  engine::Vec3 scaleForSelectedFiveStars{1.3f, 1.3f, 1};

  void OnEdit() override;
  void Set(bool enable);
  // Grows the star in real time (it runs while the game is paused). Nothing shrinks it again.
  void AnimLastStar();
};
