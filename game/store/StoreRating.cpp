/*
 * Runs the rating dialog: it pauses the game, lets the player choose a star and stores the answer.
 * Each tap on a star goes to OnStarSelected, which redraws the stars, mouth and colours from the
 * chosen index alone. The rate button goes through GoUrl, which opens the page, then thanks the
 * player and closes the dialog.
 */
#include "game/store/StoreRating.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/localisation/LocalText.h"
#include "game/presentation/Anim.h"
#include "game/presentation/Format.h"
#include "game/settings/Pref.h"
#include "game/simulation/ManTime.h"
#include "game/store/ManStoreRating.h"
#include "game/store/RatingSmile.h"
#include "game/store/RatingStar.h"
#include "game/store/Url.h"

namespace {

// Walks depth first, an object before its children, so the order in the hierarchy becomes the star
// index. A child that is switched off is skipped with everything below it.
void CollectStars(engine::Object& o, std::vector<engine::Ref<RatingStar>>& out) {
  for (RatingStar* star : o.GetComponents<RatingStar>()) out.emplace_back(star);
  for (engine::Object* child : o.children())
    if (child->activeSelf()) CollectStars(*child, out);
}

}  // namespace

void StoreRating::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (ratingStars.empty()) CollectStars(object(), ratingStars);
}

void StoreRating::Start() {
  if (ManTime::i) ManTime::i->Stop();
  if (!rateButton) return;
  rateButton->onClick.Subscribe(*this, [this] { GoUrl(); });
  for (std::size_t k = 0; k < ratingStars.size(); ++k) {
    if (!ratingStars[k] || !ratingStars[k]->holder || !ratingStars[k]->holder->button) return;
    // Captured by value, so each handler keeps the index of its own star after the loop has moved
    // on.
    int index = static_cast<int>(k);
    ratingStars[k]->holder->button->onClick.Subscribe(*this,
                                                      [this, index] { OnStarSelected(index); });
  }
  // The dialog opens with the first star chosen, which also sets the mouth, colours and button to
  // match.
  OnStarSelected(0);
}

void StoreRating::OnStarSelected(int selectedIndex) {
  if (!ratingSmile) return;
  ratingSmile->SetMouth(selectedIndex);
  for (std::size_t k = 0; k < ratingStars.size(); ++k)
    if (ratingStars[k]) ratingStars[k]->Set(static_cast<int>(k) <= selectedIndex);
  UpdateBackImgColor(selectedIndex);
  if (!animRateButton) return;
  // With no stars this is -1, which no selected index equals, so the list is not read at that
  // place.
  int last = static_cast<int>(ratingStars.size()) - 1;
  if (selectedIndex == last) {
    if (ratingStars[last]) ratingStars[last]->AnimLastStar();
    animRateButton->AnimStart();
  } else {
    animRateButton->AnimEnd();
  }
}

void StoreRating::UpdateBackImgColor(int selectedIndex) {
  // One star or none gives no range to spread the colours over.
  if (ratingStars.size() < 2) return;
  const engine::Color black = engine::Color::Black();
  // Spreads the choice over 0 to 1: with five stars, index 1 gives 0.25 and index 3 gives 0.75.
  float t = static_cast<float>(selectedIndex) / static_cast<float>(ratingStars.size() - 1);
  engine::Color light, dark;
  if (t <= 0.5f) {
    // Stretches the lower half to 0 to 1: t = 0.25 gives k = 0.5, a light colour half way from
    // minColor to middleLightColor.
    float k = engine::Clamp01(2 * t);
    light = engine::Lerp(minColor, middleLightColor, k);
    dark = engine::Lerp(SetMaxSaturation(light), black, k);
  } else {
    float k = engine::Clamp01(2 * (t - 0.5f));
    light = engine::Lerp(middleLightColor, maxColor, k);
    // Starts from black, where the lower half ends at t = 0.5, so the dark colour has no jump in
    // the middle.
    dark = engine::Lerp(black, SetMaxSaturation(light), k);
  }
  for (auto& img : lightColorImgList)
    if (img) img->color = light;
  for (auto& img : darkColorImgList)
    if (img) img->color = dark;
  for (auto& text : darkColorTextList)
    if (text) text->color = dark;
}

// Keeps only the hue: saturation becomes 1, value 0.5 and alpha 1, whatever the input had.
engine::Color StoreRating::SetMaxSaturation(engine::Color color) {
  float h = 0, s = 0, v = 0;
  Format::RGBToHSV(color, h, s, v);
  return Format::HSVToRGB(h, 1, 0.5f, 1);
}

void StoreRating::GoUrl() {
  L::O();
  if (!url) return;
  // A build without a project page opens nothing: the answer is stored all the same.
  url->OpenPlatformURL();
  // Stored before the thanks are shown, so the answer is kept even if the dialog goes away during
  // the wait.
  if (ManStoreRating::i) Pref::SetInt(ManStoreRating::i->pref, 1);
  // The dialog stays up during the thanks, and a second click would open the page again and start
  // another closing task.
  if (rateButton) rateButton->interactable = false;
  StartTask(ThankAndDeactivate());
}

engine::Task StoreRating::ThankAndDeactivate() {
  if (titleText) {
    titleText->text = LocalText("Thank you!");
    // Real time, because Start has paused the game and a wait in scaled time would not run out.
    co_await engine::WaitRealSeconds(thanksSeconds);
  }
  Deactivate();
}

// Writes the flag itself, so closing by this call alone also stops later requests; after GoUrl it
// repeats the same value.
void StoreRating::Deactivate() {
  if (ManStoreRating::i) Pref::SetInt(ManStoreRating::i->pref, 1);
  if (holder && holder->anim) holder->anim->AnimEnd();
}
