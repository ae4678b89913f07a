/*
 * Builds interface objects in code, each a scene object with a RectTransform and further
 * components on top. The helpers stack: a node carries a box or a label, a box carries a button,
 * and the hold button is put together from these. The Anim that a panel gets here can then be tied
 * to a button that closes it. The white shapes are computed pixel by pixel, and the two common
 * ones are shared through the current engine, which must therefore exist first.
 */
#include "scene/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/tween/easing.h"
#include "game/Holder.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ButtonLongPress.h"

namespace scene::kit {

engine::Object& Node(engine::Scene& s, engine::Object* parent, std::string name, const Place& p) {
  engine::Object& o = s.CreateObject(std::move(name), parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.pivot = p.pivot;
  rt.anchoredPosition = p.position;
  rt.sizeDelta = p.size;
  return o;
}

engine::UiImage& Box(engine::Scene& s, engine::Object* parent, std::string name, const Place& p,
                     engine::Color color, engine::SpriteRef sprite) {
  engine::Object& o = Node(s, parent, std::move(name), p);
  auto& img = o.AddComponent<engine::UiImage>();
  img.color = color;
  img.sprite = std::move(sprite);
  // The rounded sprite is asked for only when a sprite was given, so a plain box does not build
  // the shapes. Its corners end 29 px from the edge of the 96 px picture, inside the border of 40,
  // which leaves 16 px in the middle to stretch.
  if (img.sprite && img.sprite == RoundedSprite()) {
    // Rounded boxes keep their corner radius whatever their size.
    img.sliceBorder = 40;
    img.sliceScale = 1;
  }
  return img;
}

engine::Text& Label(engine::Scene& s, engine::Object* parent, std::string name, const Place& p,
                    std::string text, int fontSize, engine::Color color, engine::TextAnchor align) {
  engine::Object& o = Node(s, parent, std::move(name), p);
  auto& t = o.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = align;
  return t;
}

engine::Button& ButtonBox(engine::Scene& s, engine::Object* parent, std::string name,
                          const Place& p, engine::Color color, const std::string& caption,
                          int fontSize, engine::SpriteRef sprite) {
  engine::UiImage& img = Box(s, parent, name, p, color, sprite ? sprite : RoundedSprite());
  auto& b = img.object().AddComponent<engine::Button>();
  b.targetGraphic = &img;
  if (!caption.empty())
    Label(s, &img.object(), name + " Label", Fill(8), caption, fontSize, engine::Color::White());
  return b;
}

// Call it once per object: a CanvasGroup already there is reused, but Holder and Anim are added
// each time. By default the panel goes from 0.7 to full size in 0.28 s and back to 0.7 in 0.18 s.
Anim& PanelAnim(engine::Object& o, bool playOnEnable, const PanelMotion& motion) {
  if (!o.GetComponent<engine::CanvasGroup>()) o.AddComponent<engine::CanvasGroup>();
  o.AddComponent<Holder>();
  auto& anim = o.AddComponent<Anim>();
  anim.edit().instantScale = {motion.scale, motion.scale, 1};
  anim.edit().startScale = {1, 1, 1};
  anim.edit().startDur = motion.startDur;
  anim.edit().startEase = motion.startEase;
  anim.edit().endScale = {motion.scale, motion.scale, 1};
  anim.edit().endDur = motion.endDur;
  anim.edit().endEase = engine::Ease::InQuad;
  anim.edit().endFade = 0;
  anim.edit().activeStart = playOnEnable;
  return anim;
}

void ClosesOnClick(engine::Button& button, Anim& anim) {
  // The handler keeps a Ref and tests it at each click, so a click does nothing once the Ref is
  // empty.
  engine::Ref<Anim> panel = anim;
  button.onClick.Subscribe(button, [panel] {
    if (panel) panel->AnimEnd();
  });
}

HoldButtonParts HoldButton(engine::Scene& s, engine::Object* parent, const std::string& name,
                           const Place& p, engine::Color boxColor, engine::Color textColor,
                           const std::string& caption, int fontSize, const std::string& hint,
                           float holdSeconds) {
  // The parts are laid out from the size in `p`, so it must be a real size at one anchor point: a
  // stretched place has a zero or negative one. The hint's centre is 34 px above the bottom edge
  // whatever the height, so it covers 16 to 52 px and clears the bar, which covers 6 to 14.
  const float w = p.size.x, h = p.size.y;
  engine::UiImage& box = Box(s, parent, name, p, boxColor, RoundedSprite());
  engine::Object& o = box.object();
  engine::Text& label = Label(s, &o, name + " Label", At({0.5f, 0.5f}, {0, 14}, {w - 20, h - 60}),
                              caption, fontSize, textColor);
  engine::Text& hintLabel = Label(
      s, &o, name + " Hint", At({0.5f, 0.5f}, {0, 34 - h / 2}, {w - 20, 36}), hint, 32, textColor);
  engine::UiImage& track =
      Box(s, &o, name + " Progress", {{0, 0}, {1, 0}, {0, 10}, {-40, 8}}, {0, 0, 0, 0.25f});
  track.raycastTarget = false;
  // Starts with no width at the left end of the track, as high as the track; the slider takes it
  // as its fill.
  engine::UiImage& fill = Box(s, &track.object(), name + " Progress Fill",
                              {{0, 0}, {0, 1}, {}, {}, {0, 0.5f}}, textColor);
  fill.raycastTarget = false;
  auto& progress = track.object().AddComponent<engine::Slider>();
  progress.fillRect = fill.object().GetComponent<engine::RectTransform>();
  progress.interactable = false;
  engine::Object& action = Node(s, &o, name + " Action", Fill());
  auto& actionButton = action.AddComponent<engine::Button>();
  auto& hold = o.AddComponent<ButtonLongPress>();
  hold.button = actionButton;
  hold.progressSlider = progress;
  hold.holdDuration = holdSeconds;
  hold.returnDuration = 0.4f;
  return {&box, &label, &hintLabel, &actionButton, &hold};
}

namespace {

// A white shape with a soft edge, given by its signed distance (negative inside) in pixels.
template <class Distance>
engine::SpriteRef Shape(int w, int h, Distance distance, const char* name) {
  auto tex = std::make_shared<engine::Texture>(w, h, name);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = distance(x + 0.5f, y + 0.5f);
      // A ramp one pixel wide centred on the outline: a distance of -0.5 gives 1, 0 gives a half
      // and 0.5 gives 0.
      float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      tex->SetPixel(x, y, {1, 1, 1, a});
    }
  tex->Apply();
  return engine::Sprite::Create(tex, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100, name);
}

struct Shapes {
  engine::SpriteRef disc, rounded;
};

// Made once per run and kept with the engine's shared data.
Shapes& TheShapes() {
  return engine::Engine::Current().Shared<Shapes>([] {
    auto shapes = std::make_shared<Shapes>();
    // A radius of 62 round the centre at 64 leaves 2 px free, so the soft edge is not cut off by
    // the picture's border.
    shapes->disc = Shape(
        128, 128, [](float x, float y) { return std::hypot(x - 64, y - 64) - 62; }, "disc");
    // Stretched over any box, so the corners scale with it; soft enough to read as rounded.
    shapes->rounded = Shape(
        96, 96,
        [](float x, float y) {
          // Corner circles of radius 28 have their centres 19 px from the middle on both axes, so
          // the outline runs 47 px out, 1 px inside the picture. At (94.5, 48) the distance is
          // 46.5 - 19 - 28 = -0.5, still opaque; at (95.5, 48) it is 0.5, clear.
          float r = 28;
          float qx = std::max(std::abs(x - 48) - (48 - r - 1), 0.0f);
          float qy = std::max(std::abs(y - 48) - (48 - r - 1), 0.0f);
          return std::hypot(qx, qy) - r;
        },
        "rounded");
    return shapes;
  });
}

}  // namespace

engine::SpriteRef DiscSprite() { return TheShapes().disc; }
engine::SpriteRef ShapeSprite(int w, int h, const std::function<float(float, float)>& distance,
                              const char* name) {
  // Draws a new picture at each call, unlike the two shared sprites, so a caller that needs it
  // again should keep the result.
  return Shape(w, h, distance, name);
}
engine::SpriteRef RoundedSprite() { return TheShapes().rounded; }

}  // namespace scene::kit
