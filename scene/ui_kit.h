#pragma once
// Small helpers the scene builder uses to lay out interface objects in reference pixels
// (1080 x 1920, origin bottom-left).
#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/tween/easing.h"
#include "engine/ui/ui.h"

class Anim;
class ButtonLongPress;

namespace scene::kit {

// Where a rectangle sits in its parent: anchors, pivot, anchored position and size.
struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
};

// At one anchor point (0..1 in the parent), offset and sized in reference pixels.
inline Place At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                engine::Vec2 pivot = {0.5f, 0.5f}) {
  return {anchor, anchor, position, size, pivot};
}
// Stretched over the parent, inset by `inset` on every side.
inline Place Fill(float inset = 0) { return {{0, 0}, {1, 1}, {}, {-2 * inset, -2 * inset}}; }

engine::Object& Node(engine::Scene& s, engine::Object* parent, std::string name, const Place& p);
engine::UiImage& Box(engine::Scene& s, engine::Object* parent, std::string name, const Place& p,
                     engine::Color color, engine::SpriteRef sprite = {});
engine::Text& Label(engine::Scene& s, engine::Object* parent, std::string name, const Place& p,
                    std::string text, int fontSize, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button: a tinted box with an optional label on it.
engine::Button& ButtonBox(engine::Scene& s, engine::Object* parent, std::string name,
                          const Place& p, engine::Color color, const std::string& caption = {},
                          int fontSize = 56, engine::SpriteRef sprite = {});

// A button that acts only after a hold of `holdSeconds`: a box with a caption and a small hint
// under it, a progress bar along its bottom, and the action button on a child of its own with
// nothing to tap, so that only a completed hold fires it. Parts are named after `name`
// (" Label", " Hint", " Progress", " Progress Fill", " Action").
struct HoldButtonParts {
  engine::UiImage* box;
  engine::Text* label;
  engine::Text* hint;
  engine::Button* action;
  ButtonLongPress* hold;
};
HoldButtonParts HoldButton(engine::Scene& s, engine::Object* parent, const std::string& name,
                           const Place& p, engine::Color boxColor, engine::Color textColor,
                           const std::string& caption, int fontSize, const std::string& hint,
                           float holdSeconds);

// The appear and disappear of a panel, in real time (it keeps moving while the game is paused):
// it grows from `scale` of its size, by default with a slight overshoot, and at its end shrinks
// back to it, a little quicker, and switches off.
struct PanelMotion {
  float scale = 0.7f;
  float startDur = 0.28f;
  engine::Ease startEase = engine::Ease::OutBack;
  float endDur = 0.18f;
};
Anim& PanelAnim(engine::Object& o, bool playOnEnable, const PanelMotion& motion = {});
// A tap on the button closes the panel: its animation plays its end.
void ClosesOnClick(engine::Button& button, Anim& anim);

// Procedural shapes for the interface.
engine::SpriteRef DiscSprite();
engine::SpriteRef RoundedSprite();
// A white picture of any shape, given by its signed distance in pixels (negative inside, x and y
// from the bottom-left), with a soft edge.
engine::SpriteRef ShapeSprite(int w, int h, const std::function<float(float, float)>& distance,
                              const char* name);

}  // namespace scene::kit
