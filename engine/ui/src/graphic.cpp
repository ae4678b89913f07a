/*
 * Turns images and labels into textured quads on a draw list. Draw takes its box, matrix, clip and
 * alpha from the DrawContext, works out a local rect and a texture, and passes them to EmitQuad,
 * which puts any outline copies first and maps each rect to the screen through QuadFor. Labels are
 * rendered to pictures at screen pixel size and kept in the slots main_ and plain_, with the
 * shrunken size kept in fit_, so a label whose inputs stay the same is neither measured nor
 * rendered again.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/service_slot.h"
#include "engine/core/services.h"

namespace engine {

// A quad holds an upright box and a turn about its middle, so the matrix is split into those two.
// The lengths of its two axes give the scales and the first axis gives the angle: with a=0, b=2,
// c=-2, d=0, a 10 by 4 box becomes 20 by 8 turned by 90 degrees.
DrawQuad QuadFor(const Affine2& m, Rect local) {
  DrawQuad q;
  Vec2 c = m.Apply(local.center());
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  float sy = std::sqrt(m.c * m.c + m.d * m.d);
  float w = local.width * sx, h = local.height * sy;
  q.dest = {c.x - w / 2, c.y - h / 2, w, h};
  q.pivot = {0.5f, 0.5f};
  float angle = std::atan2(m.b, m.a) * kRadToDeg;
  // Rounding in the matrix products can leave a tiny angle on an upright box; it is snapped to
  // exactly zero.
  q.rotation = std::fabs(angle) < 1e-4f ? 0.0f : angle;
  return q;
}

Color Graphic::DrawColor(const DrawContext& ctx) const {
  // The tint is kept apart from the component's own colour, so a state colour can come and go
  // without losing it. The context's alpha fades alpha only.
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * ctx.alpha};
}

void Graphic::EmitQuad(DrawList& list, const DrawContext& ctx, Rect local,
                       const std::shared_ptr<Texture>& texture, Rect source, Color quadColor,
                       const std::shared_ptr<Texture>& outlineTexture) const {
  // An empty box adds nothing, not even its outline.
  if (local.width <= 0 || local.height <= 0) return;
  auto emit = [&](Rect r, const std::shared_ptr<Texture>& tex, Color c) {
    DrawQuad q = QuadFor(ctx.toScreen, r);
    q.texture = tex;
    q.source = source;
    q.color = c;
    q.clip = ctx.clip;
    list.Add(std::move(q));
  };
  if (const auto* outline = object().GetComponent<Outline>(); outline && outline->enabled()) {
    Color oc = outline->effectColor;
    // The outline fades along with its quad: an effect alpha of 0.5 on a quad alpha of 0.5 gives
    // 0.25.
    oc.a *= quadColor.a;
    const Vec2 d = outline->effectDistance;
    // Four copies, one shifted towards each corner, are added ahead of the quad itself, so the
    // quad comes later in the list and lies over them.
    const Vec2 offsets[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    for (Vec2 o : offsets)
      emit({local.x + o.x, local.y + o.y, local.width, local.height}, outlineTexture, oc);
  }
  emit(local, texture, quadColor);
}

void UiImage::Draw(DrawList& list, const DrawContext& ctx) {
  Rect local = ctx.rect;
  std::shared_ptr<Texture> tex;
  Rect source;
  if (sprite) {
    tex = sprite->texture;
    source = sprite->rect;
    // The smaller of the two ratios keeps the whole sprite inside the box. A 100 by 50 sprite in a
    // 200 by 200 box gets k = min(2, 4) = 2, so it is 200 by 100 with 50 left free above and
    // below. The size tests keep the divisions defined.
    if (preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 && local.width > 0 &&
        local.height > 0) {
      float k = std::min(local.width / sprite->rect.width, local.height / sprite->rect.height);
      float w = sprite->rect.width * k, h = sprite->rect.height * k;
      local = {local.x + (local.width - w) / 2, local.y + (local.height - h) / 2, w, h};
    }
  }
  if (tex && sliceBorder > 0 && !preserveAspect) {
    DrawSliced(list, ctx, local, tex, source);
    return;
  }
  // An image without a sprite gets here with a null texture and still adds its quad in the plain
  // colour.
  EmitQuad(list, ctx, local, tex, source, DrawColor(ctx), tex);
}

void UiImage::DrawSliced(DrawList& list, const DrawContext& ctx, Rect local,
                         const std::shared_ptr<Texture>& tex, Rect source) {
  // At most half the source, or the middle pieces would get a negative size: a border of 16 on a
  // source 20 wide becomes 10, leaving a middle of zero width.
  float b = std::min({sliceBorder, source.width / 2, source.height / 2});
  // The corners shrink together when the box is too small for them, by one value for both axes, so
  // they stay square.
  float c = std::min({b * sliceScale, local.width / 2, local.height / 2});
  const float sx[4] = {source.x, source.x + b, source.x + source.width - b,
                       source.x + source.width};
  const float sy[4] = {source.y, source.y + b, source.y + source.height - b,
                       source.y + source.height};
  float lx[4] = {local.x, local.x + c, local.x + local.width - c, local.x + local.width};
  float ly[4] = {local.y, local.y + c, local.y + local.height - c, local.y + local.height};
  // The nine pieces meet on whole screen pixels when the box is not turned: a renderer rounds
  // each piece's edges by itself, and fractional meeting edges would leave hairline seams.
  const Affine2& m = ctx.toScreen;
  if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0)
    for (int k = 0; k < 4; ++k) {
      // Each edge goes to screen pixels, is rounded there and comes back to local units, as
      // EmitQuad applies the matrix again. With a = 1.5 and tx = 0, an edge at 3 lies at 4.5,
      // rounds to 5 and returns as 3.33.
      lx[k] = (std::round(m.a * lx[k] + m.tx) - m.tx) / m.a;
      ly[k] = (std::round(m.d * ly[k] + m.ty) - m.ty) / m.d;
    }
  Color colour = DrawColor(ctx);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect l{lx[i], ly[j], lx[i + 1] - lx[i], ly[j + 1] - ly[j]};
      Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      // Pieces that the limits or the rounding squeezed to nothing are left out.
      if (l.width > 0 && l.height > 0 && src.width > 0 && src.height > 0)
        EmitQuad(list, ctx, l, tex, src, colour, tex);
    }
}

namespace {

// Anchors are numbered row by row in threes, so the remainder is the column: 5 gives 2, the right
// one. Text::Draw relies on the same numbering.
TextAlign HorizontalOf(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return TextAlign::Left;
    case 1: return TextAlign::Center;
    default: return TextAlign::Right;
  }
}

}  // namespace

TextDrawer& TextDrawerOf(Services& engine) {
  return ServiceOf<TextDrawer, RasterTextDrawer>(engine);
}

void SetTextDrawer(Services& engine, std::shared_ptr<TextDrawer> drawer) {
  SetService(engine, std::move(drawer));
}

// Measures by rendering the text and reading the picture's size, so it costs as much as a render.
// The colour has no bearing on the result.
TextExtent TextDrawer::Measure(std::string_view text, int pixelSize, int maxWidth) {
  auto picture = Render(text, pixelSize, Color::White(), maxWidth, TextAlign::Left);
  if (!picture || picture->Empty()) return {0, 0, 0};
  return {picture->width, picture->height, 1};
}

bool Text::FitsAt(TextDrawer& drawer, const std::string& sample, int pixelSize, int boxWidth,
                  int boxHeight) const {
  // Words are measured alone: the wrap would rather cut a long word than overflow with it.
  size_t start = 0;
  // Walks word by word over spaces and line breaks. Two separators in a row give an empty word,
  // which is not measured, and the last word ends at the size of the sample.
  while (start < sample.size()) {
    size_t end = std::min(sample.find_first_of(" \n", start), sample.size());
    if (end > start &&
        drawer.Measure(std::string_view(sample).substr(start, end - start), pixelSize, 0).width >
            boxWidth)
      return false;
    start = end + 1;
  }
  const TextExtent all = drawer.Measure(sample, pixelSize, wrap ? boxWidth : 0);
  // The height counts only when more than one line is reported, so a single line may stand taller
  // than its box.
  return all.width <= boxWidth && (all.lines <= 1 || all.height <= boxHeight);
}

int Text::FitPixelSize(int fullSize, int minSize, int boxWidth, int boxHeight) {
  // With a fitSample the size follows that string and stays the same while the text changes.
  const std::string& sample = fitSample.empty() ? text : fitSample;
  if (fit_.pixelSize > 0 && fit_.sample == sample && fit_.fullSize == fullSize &&
      fit_.minSize == minSize && fit_.boxWidth == boxWidth && fit_.boxHeight == boxHeight &&
      fit_.wrap == wrap)
    return fit_.pixelSize;
  TextDrawer& drawer = TextDrawerOf(scene().services());
  int size = fullSize;
  if (minSize < fullSize && !FitsAt(drawer, sample, fullSize, boxWidth, boxHeight)) {
    // The largest size that fits; widths grow with the size, so a bisection finds it.
    int lo = minSize, hi = fullSize - 1;
    // When even the smallest size does not fit, the search is skipped and minSize is used anyway.
    if (FitsAt(drawer, sample, lo, boxWidth, boxHeight)) {
      while (lo < hi) {
        // Here lo is known to fit and sizes above hi are taken not to. Rounding up makes lo = mid
        // move forward: with lo 15 and hi 16, rounding down would try 15 for ever. From 10 to 19
        // with 16 as the answer, it tries 15, 17 and 16.
        const int mid = (lo + hi + 1) / 2;
        if (FitsAt(drawer, sample, mid, boxWidth, boxHeight))
          lo = mid;
        else
          hi = mid - 1;
      }
    }
    size = lo;
  }
  fit_ = {sample, fullSize, minSize, boxWidth, boxHeight, wrap, size};
  return size;
}

const Text::Cached& Text::Refresh(Cached& slot, int pixelSize, Color rgb, int maxWidth,
                                  TextAlign align) {
  // The key has to hold whatever is passed to Render; an input missing here would leave an old
  // picture on screen.
  if (slot.valid && slot.text == text && slot.pixelSize == pixelSize && slot.color == rgb &&
      slot.maxWidth == maxWidth && slot.align == align)
    return slot;
  auto picture = TextDrawerOf(scene().services()).Render(text, pixelSize, rgb, maxWidth, align);
  ++renderCount_;
  slot.text = text;
  slot.pixelSize = pixelSize;
  slot.color = rgb;
  slot.maxWidth = maxWidth;
  slot.align = align;
  // Set for an empty picture as well, so text that renders to nothing is not tried again on each
  // draw. The null texture tells Draw to stop.
  slot.valid = true;
  if (picture && !picture->Empty()) {
    slot.texture = Texture::FromImage(*picture, "text");
    slot.width = picture->width;
    slot.height = picture->height;
  } else {
    slot.texture.reset();
    slot.width = slot.height = 0;
  }
  return slot;
}

void Text::Draw(DrawList& list, const DrawContext& ctx) {
  if (text.empty() || ctx.canvasScale <= 0) return;
  // Letters are rendered at their final pixel size and not stretched: a font size of 20 at canvas
  // scale 1.5 is rendered at 30 pixels.
  int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * ctx.canvasScale));
  if (px < 1) return;
  // At least 1, because a width of 0 stands for no wrapping.
  const int boxWidth = std::max(1, static_cast<int>(std::floor(ctx.rect.width * ctx.canvasScale)));
  const int maxWidth = wrap ? boxWidth : 0;
  if (shrinkToFit) {
    const int minPx = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(minFontSize) * ctx.canvasScale)));
    px = FitPixelSize(px, minPx, boxWidth,
                      static_cast<int>(std::floor(ctx.rect.height * ctx.canvasScale)));
  }
  const TextAlign align = HorizontalOf(alignment);
  // The alpha is fixed at 1 and multiplied in below, so fading a label does not render it again,
  // while a new colour does.
  const Cached& main = Refresh(main_, px, {color.r, color.g, color.b, 1}, maxWidth, align);
  if (!main.texture) return;

  const Rect r = ctx.rect;
  // Back from pixels to canvas units: a picture 300 pixels wide at scale 1.5 takes 200 units.
  const float w = static_cast<float>(main.width) / ctx.canvasScale;
  const float h = static_cast<float>(main.height) / ctx.canvasScale;
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
  // Row 0 is the top one and y grows upwards, so it ends at the box's upper edge.
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;

  // The outline needs a white picture, since its colour is multiplied with the texture and would
  // otherwise mix with the text's colour. It has its own slot, so the main picture stays as it is.
  std::shared_ptr<Texture> plainTexture;
  if (const auto* outline = object().GetComponent<Outline>(); outline && outline->enabled())
    plainTexture = Refresh(plain_, px, Color::White(), maxWidth, align).texture;

  // Only the tint goes in here: the text's colour is already in the picture, and DrawColor would
  // apply it twice.
  Color c = tint();
  c.a *= color.a * ctx.alpha;
  EmitQuad(list, ctx, {x, y, w, h}, main.texture, {}, c, plainTexture);
}

}  // namespace engine
