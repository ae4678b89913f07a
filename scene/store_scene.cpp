// The store and platform side of the game scene: the build switches, the screen watch and the
// sleep switch, the surviving object, interstitial pacing with the desktop's intermission card,
// the rating dialog, and the app's name and version in the options.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/app_identity.h"
#include "engine/platform/interstitial.h"
#include "engine/runtime/engine.h"
#include "engine/tween/easing.h"
#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/collections/DrawIcon.h"
#include "game/collections/ManCollection.h"
#include "game/localisation/TextTranslate.h"
#include "game/presentation/Anim.h"
#include "game/simulation/ManTime.h"
#include "game/store/AD.h"
#include "game/store/AppVersion.h"
#include "game/store/Immortal.h"
#include "game/store/IntermissionCard.h"
#include "game/store/IntermissionPresenter.h"
#include "game/store/LastRoundRecord.h"
#include "game/store/ManImmortal.h"
#include "game/store/ManPlatform.h"
#include "game/store/ManStore.h"
#include "game/store/ManStoreRating.h"
#include "game/store/NeverSleep.h"
#include "game/store/PlatformSetActive.h"
#include "game/store/RatingSmile.h"
#include "game/store/RatingStar.h"
#include "game/store/ResizeScreen.h"
#include "game/store/StoreRating.h"
#include "game/store/TextAppName.h"
#include "game/store/Url.h"
#include "scene/EscapeCloses.h"
#include "scene/UnattendedAnswer.h"
#include "scene/game_data.h"
#include "scene/game_parts.h"
#include "scene/palette.h"
#include "scene/ui_kit.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using engine::Vec2;
using kit::At;
using kit::Fill;

// Edit-time values of this side of the scene.
constexpr int kTimesForShowInterstitial = 5;  // an intermission after every fifth counted start
constexpr int kRoundForShow = 10;             // the round whose start opens the rating dialog
constexpr float kIntermissionSeconds = 4;
constexpr float kUnattendedAnswerSeconds = 2;  // batch runs: "not now" after this long

using palette::kDim;
using palette::kText;
using palette::kWarm;
constexpr Color kCardBack{0.07f, 0.08f, 0.12f, 0.98f};
constexpr Color kCardPanel{0.14f, 0.16f, 0.22f, 1};
constexpr Color kDimBackdrop{0, 0, 0, 0.6f};

// --- pictures of the rating dialog, made once per run ---

struct RatingPictures {
  // The dialog's stars are given both pictures, so they can change from one to the other without
  // drawing anything anew.
  engine::SpriteRef starEmpty, starFull;
  std::array<engine::SpriteRef, 5> mouths;  // saddest first
};

// Signed distance to a five-pointed star (outer radius R, inner r) centred at (cx, cy).
float StarDistance(float x, float y, float cx, float cy, float R, float r) {
  // Ten corners stand 36 degrees apart, starting at the top: even ones lie on the outer radius,
  // odd ones on the inner, which gives five points.
  constexpr int kCorners = 10;
  Vec2 p{x - cx, y - cy};
  Vec2 v[kCorners];
  for (int k = 0; k < kCorners; ++k) {
    float a = (90.0f + 36.0f * k) * engine::kDegToRad;
    float radius = k % 2 == 0 ? R : r;
    v[k] = {radius * std::cos(a), radius * std::sin(a)};
  }
  float best = 1e9f;
  bool inside = false;
  // j trails k by one corner and starts at the last, so the edge that closes the outline is
  // measured too.
  for (int k = 0, j = kCorners - 1; k < kCorners; j = k++) {
    Vec2 e = v[k] - v[j], w = p - v[j];
    // Projects the point onto the edge as a fraction of its length. The clamp keeps the nearest
    // spot on the edge itself, so beyond a corner the distance is to that corner.
    float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    Vec2 d = w - e * t;
    best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y));
    // Even-odd test: each edge crossed by a ray towards +x flips the flag. The first condition
    // skips level edges, so the division below cannot be by zero, and it counts a corner shared by
    // two edges correctly.
    if ((v[k].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[k].x) * (p.y - v[k].y) / (v[j].y - v[k].y) + v[k].x)
      inside = !inside;
  }
  // Negative inside and positive outside; the hollow star below relies on the value being zero
  // exactly on the outline.
  return inside ? -best : best;
}

// Distance to a bent stroke: a parabola whose ends rise by `bend` (negative: they fall).
float MouthDistance(float x, float y, float bend) {
  constexpr float kHalfWidth = 80, kCentreX = 100, kCentreY = 50, kRise = 60, kThickness = 16;
  float best = 1e9f;
  // Takes the nearest of 81 points along the curve instead of solving for it. They lie 2 units
  // apart across, close enough against a stroke 16 thick to look continuous.
  for (int k = 0; k <= 80; ++k) {
    float u = -1 + k / 40.0f;
    float cx = kCentreX + u * kHalfWidth;
    // Taking 0.5 from the square keeps the curve centred in height. With a bend of 1 the ends lie
    // at y = 80 and the middle at 20; with -1 these swap, and with 0 the line is flat at 50.
    float cy = kCentreY + bend * kRise * (u * u - 0.5f);
    best = std::min(best, std::hypot(x - cx, y - cy));
  }
  // Taking off half the thickness turns the distance from the centre line into one from the
  // stroke's edge, negative inside it.
  return best - kThickness / 2;
}

RatingPictures& Pictures(engine::Engine& engine) {
  return engine.Shared<RatingPictures>([] {
    auto p = std::make_shared<RatingPictures>();
    p->starFull = kit::ShapeSprite(
        128, 128, [](float x, float y) { return StarDistance(x, y, 64, 61, 62, 27); }, "star-full");
    // The absolute distance less 5 leaves a band 10 wide along the outline. Its tips reach 56 + 5
    // = 61, next to the filled star's 62, so a star keeps its size when its picture changes.
    p->starEmpty = kit::ShapeSprite(
        128, 128, [](float x, float y) { return std::abs(StarDistance(x, y, 64, 61, 56, 24)) - 5; },
        "star-empty");
    for (int k = 0; k < 5; ++k) {
      // Spreads the five mouths evenly: -1, -0.5, 0, 0.5, 1. The order matters, as the smile takes
      // its mouths by the same index.
      float bend = (k - 2) / 2.0f;
      p->mouths[k] = kit::ShapeSprite(
          200, 100, [bend](float x, float y) { return MouthDistance(x, y, bend); }, "mouth");
    }
    return p;
  });
}

// --- panels that pause the game ---

// Shows in with a slight growth and a fade, closes the other way and is then destroyed.
Anim& ClosingPanelAnim(Object& o) {
  Anim& anim = kit::PanelAnim(o, true, {0.92f, 0.3f, engine::Ease::OutCubic, 0.2f});
  anim.edit().destroy = true;
  // Escape is given the same animation that the buttons use, so each of these ways out ends in the
  // one event that ContinueWhenClosed listens to.
  o.AddComponent<EscapeCloses>().anim = anim;
  return anim;
}

// The panel paused the game when it started: its close lets that pause go, once, however it
// was closed (a button, Escape, its own timer).
void ContinueWhenClosed(Anim& anim) {
  // The flag lives behind a shared pointer so that copies of the callback see the same value, and
  // it can be changed from a lambda whose captures are const.
  auto resumed = std::make_shared<bool>(false);
  anim.onAnimEndComplite().Subscribe(anim, [resumed] {
    if (*resumed) return;
    *resumed = true;
    // The flag is already set here, so even if continuing were to raise the end event again, the
    // pause would not be let go twice.
    if (ManTime::i) ManTime::i->Continue();
  });
}

// Anchors on opposite corners with no extra size make the root cover its parent at any resolution.
// Both templates call this before adding anything else to the root.
engine::RectTransform& FillRoot(Object& root) {
  auto& rt = root.AddComponent<engine::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  return rt;
}

// --- the rating dialog ---

// A part that starts hidden and pops in from `from` of its size when asked to, and shrinks away.
Anim& HiddenPopAnim(Object& o, float from, float startDur, float endDur) {
  o.AddComponent<Holder>();
  auto& anim = o.AddComponent<Anim>();
  anim.edit().instantScale = {from, from, 1};
  anim.edit().startDur = startDur;
  // OutBack runs a little past full size before settling, which makes the pop; the way out has no
  // such overshoot.
  anim.edit().startEase = engine::Ease::OutBack;
  anim.edit().endDur = endDur;
  anim.edit().endEase = engine::Ease::InQuad;
  // Hidden last, once the animation is fully set up; the part stays out of sight until something
  // shows it.
  o.SetActive(false);
  return anim;
}

// Builds the face as one disc with two eyes and five mouths on top. A part drawn black goes into
// the rating's dark list and a white one into its light list; a new part needs the same entry, or
// it is left out when the lists are used.
void BuildRatingSmile(Scene& s, Object& panel, StoreRating& rating, RatingPictures& pictures) {
  engine::UiImage& face = kit::Box(s, &panel, "Rating Smile", At({0.5f, 1}, {0, -360}, {330, 330}),
                                   Color::Black(), kit::DiscSprite());
  face.raycastTarget = false;
  rating.darkColorImgList.push_back(face);
  for (float x : {-68.0f, 68.0f}) {
    engine::UiImage& eye =
        kit::Box(s, &face.object(), x < 0 ? "Rating Smile Left Eye" : "Rating Smile Right Eye",
                 At({0.5f, 0.5f}, {x, 52}, {54, 54}), Color::White(), kit::DiscSprite());
    eye.raycastTarget = false;
    rating.lightColorImgList.push_back(eye);
  }
  auto& smile = face.object().AddComponent<RatingSmile>();
  // The mouths lie on the same spot and start hidden, so they are meant to be shown one at a time.
  // They are added saddest first, which fixes what each index of mouthAnimList shows.
  for (int k = 0; k < 5; ++k) {
    // 180 by 90 keeps the two-to-one shape of the 200 by 100 picture, so the stroke is not
    // distorted.
    engine::UiImage& mouth =
        kit::Box(s, &face.object(), "Rating Mouth " + std::to_string(k + 1),
                 At({0.5f, 0.5f}, {0, -66}, {180, 90}), Color::White(), pictures.mouths[k]);
    mouth.raycastTarget = false;
    rating.lightColorImgList.push_back(mouth);
    smile.mouthAnimList.push_back(HiddenPopAnim(mouth.object(), 0.4f, 0.25f, 0.12f));
  }
  rating.ratingSmile = smile;
}

void BuildRatingStars(Scene& s, Object& panel, StoreRating& rating, RatingPictures& pictures) {
  Object& row = kit::Node(s, &panel, "Rating Stars", At({0.5f, 1}, {0, -680}, {820, 170}));
  // Centres run from -330 to 330 in steps of 165. With stars 140 wide this leaves gaps of 25 and
  // spans 800 of the row's 820.
  for (int k = 0; k < 5; ++k) {
    engine::UiImage& img = kit::Box(s, &row, "Rating Star " + std::to_string(k + 1),
                                    At({0.5f, 0.5f}, {-330.0f + 165.0f * k, 0}, {140, 140}),
                                    Color::Black(), pictures.starEmpty);
    Object& o = img.object();
    o.AddComponent<engine::Button>().targetGraphic = &img;
    o.AddComponent<Holder>();
    auto& star = o.AddComponent<RatingStar>();
    star.starEmpty = pictures.starEmpty;
    star.starFull = pictures.starFull;
    star.lastStarDur = 0.35f;
    star.lastStarEase = engine::Ease::OutBack;
    star.scaleForSelectedFiveStars = {1.25f, 1.25f, 1};
    rating.darkColorImgList.push_back(img);
  }
  // ratingStars stays empty: the dialog's edit pass collects the stars in hierarchy order.
}

// The page address is copied into the builder, so the template can still make a dialog long after
// this call has returned.
engine::Template RatingDialog(std::string projectPage) {
  return {"Store Rating Dialog", [projectPage](Object& root) {
            Scene& s = root.scene();
            RatingPictures& pictures = Pictures(s.engine());
            FillRoot(root);
            root.AddComponent<engine::UiImage>().color =
                kDimBackdrop;  // takes the taps around the panel
            // The animation comes before the parts that need it: the pause release just below and
            // the "not now" button further down both hang on it.
            Anim& anim = ClosingPanelAnim(root);
            ContinueWhenClosed(anim);
            auto& rating = root.AddComponent<StoreRating>();
            auto& url = root.AddComponent<Url>();
            url.url_Android = projectPage;
            url.url_iOS = projectPage;
            rating.url = url;

            engine::UiImage& panel =
                kit::Box(s, &root, "Rating Panel", At({0.5f, 0.5f}, {0, 40}, {900, 1180}),
                         Color::White(), kit::RoundedSprite());
            // The panel is the light ground; the title, face, stars and buttons' texts and boxes
            // are sorted into the lists by their own shade against it.
            rating.lightColorImgList.push_back(panel);
            Object& p = panel.object();
            engine::Text& title =
                kit::Label(s, &p, "Rate the APP Label", At({0.5f, 1}, {0, -100}, {820, 120}),
                           "Rate the APP", 76, Color::Black());
            TranslateLabel(title);
            rating.darkColorTextList.push_back(title);
            rating.titleText = title;
            BuildRatingSmile(s, p, rating, pictures);
            BuildRatingStars(s, p, rating, pictures);

            engine::Button& rate =
                kit::ButtonBox(s, &p, "Rate Button", At({0.5f, 0}, {0, 300}, {460, 150}),
                               Color::Black(), "RATE", 64);
            Object& rateObj = rate.object();
            rating.darkColorImgList.push_back(rateObj.GetComponent<engine::UiImage>());
            TranslateLabel(*rateObj.GetComponentInChildren<engine::Text>());
            rateObj.AddComponent<engine::CanvasGroup>();
            rating.rateButton = rate;
            // The rate button starts hidden, so a dialog that has just opened offers the stars and
            // "not now" but no way to send a rating.
            rating.animRateButton = HiddenPopAnim(rateObj, 0.6f, 0.3f, 0.15f);

            // Closes without rating: the prompt comes again on a later load.
            engine::Button& notNow = kit::ButtonBox(
                s, &p, "Not Now Button", At({0.5f, 0}, {0, 110}, {420, 110}), Color::Clear());
            engine::Text& notNowLabel = kit::Label(s, &notNow.object(), "not now Label", Fill(),
                                                   "not now", 48, Color::Black());
            TranslateLabel(notNowLabel);
            rating.darkColorTextList.push_back(notNowLabel);
            kit::ClosesOnClick(notNow, anim);
            // The unattended answer is the "not now" button itself, so a batch run closes the
            // dialog by the same path as a player and the game's pause is released.
            auto& unattended = root.AddComponent<UnattendedAnswer>();
            unattended.answer = notNow;
            unattended.after = kUnattendedAnswerSeconds;
          }};
}

// --- the intermission card ---

// One line of the totals: a picture or a name on the left, the value on the right.
engine::Text& TotalsRow(Scene& s, Object& parent, const std::string& name, float y,
                        ElementType* kind) {
  // The pivot is at the top, so y is the row's upper edge. The callers step by 120 for rows 110
  // high, leaving 10 between them; the last one ends at -580 in a box 600 high.
  Object& row = kit::Node(s, &parent, "Intermission " + name + " Row",
                          At({0.5f, 1}, {0, y}, {620, 110}, {0.5f, 1}));
  // A null kind selects the worded row, and its text is fixed to "Simulations" whatever name is
  // passed. The name then only labels the objects.
  if (kind) {
    engine::UiImage& icon = kit::Box(s, &row, "Intermission " + name + " Picture",
                                     At({0, 0.5f}, {55, 0}, {100, 100}), Color::White());
    icon.preserveAspect = true;
    auto& draw = icon.object().AddComponent<DrawIcon>();
    draw.manEmoji = ManCollection::i;
    draw.iconImg = icon;
    draw.elementType = kind;
  } else {
    engine::Text& label = kit::Label(s, &row, "Intermission Simulations Label",
                                     At({0, 0.5f}, {0, 0}, {400, 100}, {0, 0.5f}), "Simulations",
                                     56, kText, engine::TextAnchor::MiddleLeft);
    TranslateLabel(label);
  }
  // The value is returned rather than stored so that the caller can hand it to the card, which
  // needs one text for each total.
  return kit::Label(s, &row, "Intermission " + name + " Value",
                    At({1, 0.5f}, {0, 0}, {300, 100}, {1, 0.5f}), "0", 64, kWarm,
                    engine::TextAnchor::MiddleRight);
}

// The builder holds the game data by reference and reads it when a card is made, so that data must
// live as long as the template may be used.
engine::Template IntermissionCardTemplate(GameData& d) {
  return {"Intermission", [&d](Object& root) {
            Scene& s = root.scene();
            FillRoot(root);
            auto& back = root.AddComponent<engine::UiImage>();
            back.color = kCardBack;
            // The whole background is the button. The boxes, the winner's picture and the
            // countdown bar refuse raycasts, so a click over them still reaches it.
            root.AddComponent<engine::Button>().targetGraphic = &back;
            Anim& anim = ClosingPanelAnim(root);
            ContinueWhenClosed(anim);
            auto& card = root.AddComponent<IntermissionCard>();
            card.showSeconds = kIntermissionSeconds;
            card.drawSprite = d.drawPicture;

            engine::Text& title =
                kit::Label(s, &root, "Intermission Title Label",
                           At({0.5f, 1}, {0, -190}, {1000, 150}), "Intermission", 110, kWarm);
            TranslateLabel(title);
            kit::Label(s, &root, "Intermission App Name", At({0.5f, 1}, {0, -300}, {1000, 70}), "",
                       48, kDim)
                .object()
                .AddComponent<TextAppName>();

            // This box runs from 400 to 960 below the top and the totals start at 1000, so
            // changing its height means moving the totals as well.
            engine::UiImage& last = kit::Box(s, &root, "Intermission Last Round",
                                             At({0.5f, 1}, {0, -400}, {760, 560}, {0.5f, 1}),
                                             kCardPanel, kit::RoundedSprite());
            last.raycastTarget = false;
            engine::Text& lastTitle =
                kit::Label(s, &last.object(), "Intermission Last Round Label",
                           At({0.5f, 1}, {0, -60}, {700, 80}), "Last round", 54, kDim);
            TranslateLabel(lastTitle);
            engine::UiImage& winner =
                kit::Box(s, &last.object(), "Intermission Winner Picture",
                         At({0.5f, 0.5f}, {0, -10}, {280, 280}), Color::White());
            winner.preserveAspect = true;
            winner.raycastTarget = false;
            card.lastRoundObj = last.object();
            card.lastRoundImg = winner;
            card.lastRoundName = kit::Label(s, &last.object(), "Intermission Winner Name",
                                            At({0.5f, 0}, {0, 70}, {700, 90}), "", 68, kText);

            engine::UiImage& totals = kit::Box(s, &root, "Intermission Totals",
                                               At({0.5f, 1}, {0, -1000}, {760, 600}, {0.5f, 1}),
                                               kCardPanel, kit::RoundedSprite());
            totals.raycastTarget = false;
            Object& t = totals.object();
            engine::Text& totalsTitle =
                kit::Label(s, &t, "Intermission Totals Label", At({0.5f, 1}, {0, -60}, {700, 80}),
                           "Lifetime totals", 54, kDim);
            TranslateLabel(totalsTitle);
            card.simulationsValue = TotalsRow(s, t, "Simulations", -110, nullptr);
            card.rockWinsValue = TotalsRow(s, t, "Rock", -230, d.rock.get());
            card.paperWinsValue = TotalsRow(s, t, "Paper", -350, d.paper.get());
            card.scissorsWinsValue = TotalsRow(s, t, "Scissors", -470, d.scissors.get());

            engine::UiImage& track =
                kit::Box(s, &root, "Intermission Countdown", At({0.5f, 0}, {0, 290}, {760, 14}),
                         kCardPanel, kit::RoundedSprite());
            track.raycastTarget = false;
            // The fill stretches over its track with its pivot at the left end, so scaling its
            // width shrinks it towards the left while that edge stays put.
            engine::UiImage& fill = kit::Box(s, &track.object(), "Intermission Countdown Fill",
                                             {{0, 0}, {1, 1}, {}, {}, {0, 0.5f}}, kWarm);
            fill.raycastTarget = false;
            card.countdownBar = fill.object().GetComponent<engine::RectTransform>();
            engine::Text& hint =
                kit::Label(s, &root, "Intermission Hint Label", At({0.5f, 0}, {0, 200}, {1000, 70}),
                           "Click or press Escape to go on", 44, kDim);
            TranslateLabel(hint);
          }};
}

// The object that survives every load: what the run remembers of its last round.
engine::Template Survivor() {
  // Both components sit on one object, so the record of the last round lasts as long as the object
  // that survives.
  return {"Immortal", [](Object& root) {
            root.AddComponent<Immortal>();
            root.AddComponent<LastRoundRecord>();
          }};
}

// The product name and version at the foot of the options panel, side by side in the middle
// (the settings button covers its corner).
void BuildAppIdentity(Scene& s) {
  // The panel is looked up by name, so it must be built before this runs; without it the two
  // labels are left out and nothing else changes.
  Object* options = s.Find("Options");
  if (!options) return;
  // The name's right edge ends 8 left of the middle and the version's left edge starts 8 right of
  // it. The gap stays at 16 however long either text is.
  kit::Label(s, options, "App Name Label", At({0.5f, 0}, {-8, 24}, {440, 40}, {1, 0}), "", 30, kDim,
             engine::TextAnchor::MiddleRight)
      .object()
      .AddComponent<TextAppName>();
  kit::Label(s, options, "App Version Label", At({0.5f, 0}, {8, 24}, {440, 40}, {0, 0}), "", 30,
             kDim, engine::TextAnchor::MiddleLeft)
      .object()
      .AddComponent<AppVersion>();
}

}  // namespace

// Sets up one object for the platform and store components and a second for the rating prompt.
// Call it after the options panel exists, as the last step adds labels to that panel. The
// survivor, the card and the dialog are only handed over as templates here; none of them is built
// yet.
void BuildStoreAndPlatform(Scene& s, GameData& d) {
  engine::Engine& engine = s.engine();
  Object& store = s.CreateObject("Store");
  store.AddComponent<ManPlatform>().pc = true;
  store.AddComponent<ManStore>().yandexGames = false;
  store.AddComponent<ResizeScreen>();
  store.AddComponent<NeverSleep>();
  store.AddComponent<ManImmortal>().immortalPrefab = Survivor();
  store.AddComponent<IntermissionPresenter>().cardPrefab = IntermissionCardTemplate(d);
  auto& ad = store.AddComponent<AD>();
  // Only the address is kept, so the interstitial object has to outlive this component.
  ad.interstitialAdObject = &engine::InterstitialOf(engine);
  ad.timesForShowInterstitial = kTimesForShowInterstitial;

  // The web build has no store page to rate.
  Object& rating = s.CreateObject("Store Rating");
  auto& man = rating.AddComponent<ManStoreRating>();
  man.storeRatingPrefab = RatingDialog(engine::AppIdentityOf(engine).projectPage);
  man.roundForShow = kRoundForShow;
  rating.AddComponent<PlatformSetActive>().yandexGames = false;

  BuildAppIdentity(s);
}

}  // namespace scene
