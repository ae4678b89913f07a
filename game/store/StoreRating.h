#pragma once
// The rating dialog: five stars, a smile whose mouth follows the chosen star, colours that shift
// from the low-end colour through black at the middle star to the high-end colour, and a rate
// button that shows up only at the top star. It pauses the game when it starts; what resumes it
// is bound by the scene to whatever closes the dialog.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/ui/fwd.h"

class Anim;
class Holder;
class RatingSmile;
class RatingStar;
class Url;

class StoreRating : public engine::Component {
 public:
  engine::Ref<Holder> holder;  // its anim closes the dialog
  engine::Ref<engine::Button> rateButton;
  engine::Ref<Anim> animRateButton;
  engine::Ref<RatingSmile> ratingSmile;
  engine::Ref<Url> url;
  // The title, which thanks the player once RATE is pressed; the dialog closes thanksSeconds of
  // real time later.
  engine::Ref<engine::Text> titleText;
  float thanksSeconds = 0.9f;
  std::vector<engine::Ref<RatingStar>> ratingStars;  // lowest first
  std::vector<engine::Ref<engine::UiImage>> lightColorImgList;
  std::vector<engine::Ref<engine::UiImage>> darkColorImgList;
  std::vector<engine::Ref<engine::Text>> darkColorTextList;
  engine::Color minColor{1, 1, 1, 1};
  engine::Color middleLightColor{1, 1, 1, 1};
  engine::Color maxColor{0, 1, 0, 1};
  float colorBlackMyltiplyer = 0;  // not read

  // Fills an empty holder, and an empty star list with the stars on this object and on its
  // switched-on children, in hierarchy order.
  void OnEdit() override;
  void Start() override;

 private:
  void OnStarSelected(int selectedIndex);
  void UpdateBackImgColor(int selectedIndex);
  // The colour's hue at full saturation and half value, opaque.
  static engine::Color SetMaxSaturation(engine::Color color);
  void GoUrl();
  void Deactivate();
  engine::Task ThankAndDeactivate();
};
