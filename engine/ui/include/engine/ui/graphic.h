#pragma once
// What the interface draws: images, text labels and the outline effect on either.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/text_raster.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Services;

// Where and how one object is drawn, worked out by the interface walk.
struct DrawContext {
  Rect rect;                 // the object's rectangle in its own frame
  Affine2 toScreen;          // own frame to screen pixels
  std::optional<Rect> clip;  // screen-pixel clip from the masks above
  float alpha = 1;           // product of the canvas groups above
  float canvasScale = 1;     // screen pixels per reference pixel
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Takes part in the pointer ray cast: when hit it is the target and hides what lies below.
  bool raycastTarget = true;

  // A second colour multiplied in, owned by a Button (pressed, disabled), so that game code can
  // set `color` freely.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // Appends the quads of this graphic (and of an enabled Outline on the object, first).
  virtual void Draw(DrawList& list, const DrawContext& ctx) = 0;

 protected:
  // One quad covering `local` (a rectangle in the object's frame), with the outline copies.
  void EmitQuad(DrawList& list, const DrawContext& ctx, Rect local,
                const std::shared_ptr<Texture>& texture, Rect source, Color quadColor,
                const std::shared_ptr<Texture>& outlineTexture) const;
  Color DrawColor(const DrawContext& ctx) const;

 private:
  Color tint_ = Color::White();
};

// A quad in screen space for a rectangle of a frame: its centre and size follow the map, and the
// map's turn becomes the quad's rotation about that centre.
DrawQuad QuadFor(const Affine2& toScreen, Rect local);

// A sprite or a filled rectangle. (Named apart from engine::Image, the in-memory picture.)
class UiImage : public Graphic {
 public:
  SpriteRef sprite;  // empty: a filled rectangle in `color`
  // Keeps the sprite's proportions, centred in the rectangle.
  bool preserveAspect = false;
  // Nine-slice drawing: corners of this many sprite pixels keep their size (times sliceScale, in
  // reference pixels) while the edges and middle stretch. 0 stretches the whole sprite.
  float sliceBorder = 0;
  float sliceScale = 1;

  void Draw(DrawList& list, const DrawContext& ctx) override;

 private:
  void DrawSliced(DrawList& list, const DrawContext& ctx, Rect local,
                  const std::shared_ptr<Texture>& tex, Rect source);
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Turns text into pictures. The default draws with the engine's font chain; tests put in a stub.
class TextDrawer {
 public:
  virtual ~TextDrawer() = default;
  // Never null; an empty picture means nothing to draw.
  virtual std::shared_ptr<const Image> Render(std::string_view text, int pixelSize, Color color,
                                              int maxWidth, TextAlign align) = 0;
  // The size Render would give. The default renders and counts one line; drawers that lay text
  // out themselves say how many lines the wrap made.
  virtual TextExtent Measure(std::string_view text, int pixelSize, int maxWidth);
};

class RasterTextDrawer : public TextDrawer {
 public:
  RasterTextDrawer() = default;
  explicit RasterTextDrawer(TextRasterizer::Options options) : raster_(std::move(options)) {}
  std::shared_ptr<const Image> Render(std::string_view text, int pixelSize, Color color,
                                      int maxWidth, TextAlign align) override {
    return raster_.Render(text, pixelSize, color, maxWidth, align);
  }
  TextExtent Measure(std::string_view text, int pixelSize, int maxWidth) override {
    return raster_.Measure(text, pixelSize, maxWidth);
  }
  TextRasterizer& rasterizer() { return raster_; }

 private:
  TextRasterizer raster_;
};

// The engine's text drawer, made on first use (fonts open then), kept across scene loads.
TextDrawer& TextDrawerOf(Services& engine);
void SetTextDrawer(Services& engine, std::shared_ptr<TextDrawer> drawer);

// A label. The text is rendered at its on-screen pixel size (fontSize times the canvas scale)
// and kept as a texture; it is rendered again only when the text, that size, the colour (opacity
// aside), the wrap width or the alignment change. Scale animations stretch the kept texture.
//
// A label that does not fit its rectangle draws smaller, down to minFontSize: it fits when no
// word is wider than the rectangle and, if it takes more than one line, the lines are no taller
// than the rectangle. (One line may stand out of a low rectangle by its leading.) Below
// minFontSize the text is drawn at minFontSize and wraps inside words.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 36;  // reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Wraps lines at the rectangle's width; off, lines run past it.
  bool wrap = true;
  bool shrinkToFit = true;
  int minFontSize = 22;  // reference pixels; readable on a phone-sized window
  // When not empty, the size is chosen so that this text fits instead of `text`: an effect that
  // types a text out letter by letter keeps one size from the first letter to the last.
  std::string fitSample;

  void Draw(DrawList& list, const DrawContext& ctx) override;

  // How many pictures this label has had made (to check the cache).
  int renderCount() const { return renderCount_; }
  // The last drawn picture: its pixel size and its width and height in screen pixels.
  struct Drawn {
    int pixelSize = 0;
    int width = 0;
    int height = 0;
  };
  Drawn lastDrawn() const { return {main_.pixelSize, main_.width, main_.height}; }

 private:
  // The pixel size the text is drawn at: `fullSize` when it fits, else the largest that does.
  int FitPixelSize(int fullSize, int minSize, int boxWidth, int boxHeight);
  bool FitsAt(TextDrawer& drawer, const std::string& sample, int pixelSize, int boxWidth,
              int boxHeight) const;
  struct Fit {
    std::string sample;
    int fullSize = 0, minSize = 0, boxWidth = 0, boxHeight = 0;
    bool wrap = true;
    int pixelSize = 0;
  };
  Fit fit_;

  struct Cached {
    std::string text;
    int pixelSize = 0;
    Color color;
    int maxWidth = 0;
    TextAlign align = TextAlign::Left;
    bool valid = false;
    std::shared_ptr<Texture> texture;  // null: nothing to draw
    int width = 0;
    int height = 0;
  };
  const Cached& Refresh(Cached& slot, int pixelSize, Color rgb, int maxWidth, TextAlign align);

  Cached main_;
  Cached plain_;  // white, for outlines
  int renderCount_ = 0;
};

// Draws the graphic of its object four more times, offset diagonally by effectDistance
// (reference pixels) in effectColor, under the graphic: a simple outline. Switch it with
// SetEnabled.
class Outline : public Component {
 public:
  Color effectColor = Color::Black();
  Vec2 effectDistance{2, 2};
};

}  // namespace engine
