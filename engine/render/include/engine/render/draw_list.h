#pragma once
// What a frame draws, in screen pixels (origin bottom-left, y up), in order. The world renderer
// and the interface append to it; a back end (SDL window, offscreen software) turns it into pixels.
// Commands after the screen-only mark are for the player's eyes only (the recording's dot): the
// picture that screenshots and recordings take ends before them.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct DrawQuad {
  std::shared_ptr<Texture> texture;  // empty: a filled rectangle in `color`
  Rect source;                       // texture pixels from the bottom-left; empty = whole texture
  Rect dest;                         // screen pixels before rotation
  Vec2 pivot{0.5f, 0.5f};            // rotation centre within dest, 0..1
  float rotation = 0;                // degrees, counter-clockwise
  Color color = Color::White();      // multiplies the texture
  std::optional<Rect> clip;          // screen-pixel clip rectangle
  bool flipX = false;                // mirror the texture within dest
  bool flipY = false;
};

struct DrawLineCmd {
  Vec2 from;
  Vec2 to;
  Color color;
};

struct DrawCommand {
  enum class Kind { Quad, Line } kind;
  DrawQuad quad;
  DrawLineCmd line;
};

class DrawList {
 public:
  void Clear(Color background) {
    commands_.clear();
    background_ = background;
    pictureEnd_ = kNoMark;
  }
  void Add(DrawQuad q) { commands_.push_back({DrawCommand::Kind::Quad, std::move(q), {}}); }
  void AddLine(Vec2 from, Vec2 to, Color c) {
    commands_.push_back({DrawCommand::Kind::Line, {}, {from, to, c}});
  }
  Color background() const { return background_; }
  void SetBackground(Color c) { background_ = c; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // What is added from now on is drawn on the screen only.
  void MarkScreenOnly() { pictureEnd_ = commands_.size(); }
  // The commands of the picture: all of them before the mark.
  std::size_t pictureEnd() const { return pictureEnd_ == kNoMark ? commands_.size() : pictureEnd_; }

 private:
  static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);
  std::size_t pictureEnd_ = kNoMark;
  Color background_ = Color::Black();
  std::vector<DrawCommand> commands_;
};

}  // namespace engine
