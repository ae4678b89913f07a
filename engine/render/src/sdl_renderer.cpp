#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/image_decode.h"

namespace engine {
namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    batching_ = !software_;
    prescaling_ = software_;
  }
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateSoftware(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("SdlRenderer | CreateSoftware | ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("SdlRenderer | CreateSoftware | ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto r = std::make_unique<SdlRenderer>(renderer);
  r->ownedSurface_ = surface;
  r->batching_ = false;
  r->prescaling_ = true;
  return r;
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
  for (auto& [key, e] : prescaled_) SDL_DestroyTexture(e.texture);
  if (white_) SDL_DestroyTexture(white_);
  if (ownedSurface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(ownedSurface_);
  }
}

int SdlRenderer::OutputHeight() const {
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (h > 0) return h;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::Present(const DrawList& list) {
  Draw(list);
  if (pendingScreenshot_) {
    SaveScreenshot(*pendingScreenshot_);
    pendingScreenshot_.reset();
  }
  if (pictureTap_) pictureTap_(*this);
  DrawCommands(list, list.pictureEnd(), list.commands().size());
  SDL_RenderPresent(renderer_);
  DropUnusedPrescaled();
  ++frame_;
}

void SdlRenderer::PresentAgain(const DrawList& list) {
  // Without vsync the window shows the frame until the next one: drawing it again would only
  // take the time the next game frame needs.
  if (vsync_ || pendingScreenshot_) Present(list);
}

void SdlRenderer::Draw(const DrawList& list) {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  clip_.reset();
  Color bg = list.background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawCommands(list, 0, list.pictureEnd());
}

void SdlRenderer::DrawCommands(const DrawList& list, std::size_t from, std::size_t to) {
  if (!renderer_ || from >= to) return;
  const int height = OutputHeight();
  for (std::size_t k = from; k < to; ++k) {
    const DrawCommand& cmd = list.commands()[k];
    if (cmd.kind == DrawCommand::Kind::Quad) {
      if (batching_)
        AddToBatch(cmd.quad, height);
      else
        DrawQuad(cmd.quad, height);
      continue;
    }
    FlushBatch();
    const DrawLineCmd& l = cmd.line;
    SetClip(std::nullopt, height);
    SDL_SetRenderDrawColor(renderer_, ToByte(l.color.r), ToByte(l.color.g), ToByte(l.color.b),
                           ToByte(l.color.a));
    SDL_RenderDrawLineF(renderer_, l.from.x, static_cast<float>(height) - l.from.y, l.to.x,
                        static_cast<float>(height) - l.to.y);
  }
  FlushBatch();
  DropGone();
}

void SdlRenderer::SetClip(const std::optional<Rect>& clip, int height) {
  if (clipSet_ && clip_ == clip) return;
  clipSet_ = true;
  clip_ = clip;
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  int x0 = static_cast<int>(std::lround(clip->x));
  int x1 = static_cast<int>(std::lround(clip->x + clip->width));
  int yTop = height - static_cast<int>(std::lround(clip->y + clip->height));
  int yBottom = height - static_cast<int>(std::lround(clip->y));
  SDL_Rect r{x0, yTop, x1 - x0, yBottom - yTop};
  SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderer::White() {
  if (white_) return white_;
  white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!white_) {
    Log::Error(std::string("SdlRenderer | White | cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  const Uint8 px[4] = {255, 255, 255, 255};
  SDL_UpdateTexture(white_, nullptr, px, 4);
  SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  return white_;
}

SDL_Texture* SdlRenderer::Upload(const std::shared_ptr<Texture>& texture) {
  if (texture->destroyed() || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  // A crowd draws the same picture many times in a row.
  if (lastUpload_ && lastUpload_->first == texture->id() &&
      lastUpload_->second.version == texture->version())
    return lastUpload_->second.texture;
  lastUpload_ = nullptr;
  if (auto r = refused_.find(texture->id()); r != refused_.end()) {
    if (r->second == texture->version()) return nullptr;
    refused_.erase(r);  // changed since: try again
  }
  auto at = cache_.try_emplace(texture->id()).first;
  Entry& e = at->second;
  if (e.texture && e.version == texture->version()) {
    lastUpload_ = &*at;
    return e.texture;
  }
  if (!e.texture || e.width != texture->width() || e.height != texture->height()) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  texture->width(), texture->height());
    if (!e.texture) {
      Log::Error("SdlRenderer | Upload | cannot create a " + std::to_string(texture->width()) +
                 " x " + std::to_string(texture->height()) + " texture '" + texture->name() +
                 "': " + SDL_GetError());
      refused_[texture->id()] = texture->version();
      cache_.erase(at);
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.width = texture->width();
    e.height = texture->height();
  }
  SDL_UpdateTexture(e.texture, nullptr, texture->rgba().data(), texture->width() * 4);
  e.version = texture->version();
  e.source = texture;
  ++uploads_;
  return e.texture;
}

void SdlRenderer::DropGone() {
  lastUpload_ = nullptr;
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto source = it->second.source.lock();
    if (!source || source->destroyed()) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SdlRenderer::SourceOf(const engine::DrawQuad& q, int& x, int& y, int& w, int& h) {
  const Rect& d = q.dest;
  if (!(d.width > 0) || !(d.height > 0)) return nullptr;
  if (q.clip && (!(q.clip->width > 0) || !(q.clip->height > 0))) return nullptr;  // nothing shows
  x = 0, y = 0, w = 1, h = 1;
  if (!q.texture) return White();
  SDL_Texture* tex = Upload(q.texture);
  if (!tex) return nullptr;
  // A crowd cuts the same rectangle from the same picture sprite after sprite.
  SourcePixels& last = lastSource_;
  if (last.texture != q.texture.get() || !(last.source == q.source) ||
      last.height != q.texture->height() || last.width != q.texture->width()) {
    Rect s = q.source;
    if (s.width <= 0 || s.height <= 0)
      s = {0, 0, static_cast<float>(q.texture->width()), static_cast<float>(q.texture->height())};
    int x0 = static_cast<int>(std::lround(s.x)), x1 = static_cast<int>(std::lround(s.x + s.width));
    // Source rectangles count from the bottom; SDL counts from the top.
    int yTop = q.texture->height() - static_cast<int>(std::lround(s.y + s.height));
    int yBottom = q.texture->height() - static_cast<int>(std::lround(s.y));
    last = {q.texture.get(), q.source,      q.texture->width(), q.texture->height(), x0, yTop,
            x1 - x0,         yBottom - yTop};
  }
  x = last.x, y = last.y, w = last.w, h = last.h;
  return tex;
}

void SdlRenderer::AddToBatch(const engine::DrawQuad& q, int height) {
  int sx, sy, sw, sh;
  SDL_Texture* tex = SourceOf(q, sx, sy, sw, sh);
  if (!tex) return;
  if (tex != batchTexture_ || q.clip != batchClip_) {
    FlushBatch();
    batchTexture_ = tex;
    batchClip_ = q.clip;
  }
  // The uploaded copy has the picture's size (the white stand-in is one pixel).
  const int tw = q.texture ? q.texture->width() : 1, th = q.texture ? q.texture->height() : 1;
  float u0 = static_cast<float>(sx) / static_cast<float>(tw);
  float u1 = static_cast<float>(sx + sw) / static_cast<float>(tw);
  float v0 = static_cast<float>(sy) / static_cast<float>(th);
  float v1 = static_cast<float>(sy + sh) / static_cast<float>(th);
  if (q.flipX) std::swap(u0, u1);
  if (q.flipY) std::swap(v0, v1);
  // The corners as SDL's rotated copy places them: about the pivot, clockwise on a y-down screen.
  const Rect& d = q.dest;
  const float left = d.x, top = static_cast<float>(height) - (d.y + d.height);
  const float cx = left + q.pivot.x * d.width, cy = top + (1 - q.pivot.y) * d.height;
  float c = 1, s = 0;  // an upright picture, the most common, needs no turn worked out
  if (q.rotation != 0) {
    const double a = -static_cast<double>(q.rotation) * 3.14159265358979323846 / 180.0;
    c = static_cast<float>(std::cos(a));
    s = static_cast<float>(std::sin(a));
  }
  const SDL_Color color{ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
  const float xs[4] = {left, left + d.width, left + d.width, left};
  const float ys[4] = {top, top, top + d.height, top + d.height};
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  const int first = static_cast<int>(vertices_.size());
  for (int k = 0; k < 4; ++k) {
    const float dx = xs[k] - cx, dy = ys[k] - cy;
    vertices_.push_back({{cx + dx * c - dy * s, cy + dx * s + dy * c}, color, {us[k], vs[k]}});
  }
  for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
}

void SdlRenderer::FlushBatch() {
  if (!vertices_.empty() && batchTexture_) {
    SetClip(batchClip_, OutputHeight());
    // The colours travel with the corners.
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++drawCalls_;
  }
  vertices_.clear();
  indices_.clear();
  batchTexture_ = nullptr;
  batchClip_.reset();
}

void SdlRenderer::DrawQuad(const engine::DrawQuad& q, int height) {
  int sx, sy, sw, sh;
  SDL_Texture* tex = SourceOf(q, sx, sy, sw, sh);
  if (!tex) return;
  const Rect& d = q.dest;
  SetClip(q.clip, height);
  SDL_FRect dst{d.x, static_cast<float>(height) - (d.y + d.height), d.width, d.height};
  // SDL's software renderer turns a copy by sampling between the scaled picture's pixels, so a
  // picture shown less than two pixels wide or high comes out blank when turned: a dense crowd
  // would vanish. One under two pixels both ways is a dot, the same at any angle: it is drawn
  // upright.
  const bool dot = software_ && static_cast<int>(d.width) < 2 && static_cast<int>(d.height) < 2;
  const float rotation = dot ? 0.0f : q.rotation;
  // An upright picture goes on whole pixels, its edges rounded (not its corner and size apart,
  // as SDL's software renderer does): pictures that meet, like the pieces of a nine-slice box,
  // then meet without a hairline gap or overlap.
  if (rotation == 0) {
    const float x0 = std::round(dst.x), y0 = std::round(dst.y);
    dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
  }
  const double angle = -static_cast<double>(rotation);
  int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  // SDL shows the copy on the whole pixels of its rectangle's integer parts, turned (or
  // mirrored) unless it is upright to the whole turn.
  const int shownW = static_cast<int>(dst.w), shownH = static_cast<int>(dst.h);
  const bool turned = flip != 0 || static_cast<int>(angle / 360) != angle / 360;
  if (prescaling_ && (shownW != sw || shownH != sh))
    if (SDL_Texture* scaled = Prescaled(q, tex, turned, sx, sy, sw, sh, shownW, shownH)) {
      tex = scaled;
      sx = 0, sy = 0, sw = shownW, sh = shownH;
    }
  SDL_Rect src{sx, sy, sw, sh};
  SDL_SetTextureColorMod(tex, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
  SDL_SetTextureAlphaMod(tex, ToByte(q.color.a));
  SDL_FPoint center{q.pivot.x * d.width, (1 - q.pivot.y) * d.height};
  // Counter-clockwise with y up is clockwise-negative with y down.
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, &center,
                    static_cast<SDL_RendererFlip>(flip));
  ++drawCalls_;
}

std::size_t SdlRenderer::PrescaledHash::operator()(const PrescaledKey& k) const {
  std::size_t h = std::hash<std::uint64_t>{}(k.texture);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, int{k.turned}})
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::size_t>(static_cast<unsigned>(v));
  return h;
}

SDL_Texture* SdlRenderer::Prescaled(const engine::DrawQuad& q, SDL_Texture* picture, bool turned,
                                    int sx, int sy, int sw, int sh, int w, int h) {
  // Large pictures are few and their copies cost their pixels rather than their set-up; sizes
  // that change every frame (a growing picture) would only fill the cache.
  constexpr int kLargestSide = 64;
  constexpr std::size_t kMostKept = 256;  // at most 4 MB
  if (!q.texture || w < 1 || h < 1 || w > kLargestSide || h > kLargestSide) return nullptr;
  const PrescaledKey key{q.texture->id(), sx, sy, sw, sh, w, h, turned};
  // A crowd draws the same few sizes of a picture one after another (a sprite of a pixel and a
  // half is one or two pixels wide depending on where it stands).
  for (auto* recent : recentPrescaled_)
    if (recent && recent->first == key && recent->second.version == q.texture->version()) {
      recent->second.lastUsed = frame_;
      return recent->second.texture;
    }
  auto remember = [this](std::pair<const PrescaledKey, PrescaledEntry>* entry) {
    recentPrescaled_[nextRecent_++ % recentPrescaled_.size()] = entry;
  };
  auto it = prescaled_.find(key);
  if (it != prescaled_.end() && it->second.version == q.texture->version()) {
    it->second.lastUsed = frame_;
    remember(&*it);
    return it->second.texture;
  }
  if (it == prescaled_.end() && prescaled_.size() >= kMostKept) return nullptr;
  // A copy sampled to the nearest pixel is blended by SDL straight from the picture, on other
  // pixels than a scaled copy holds: only smoothed pictures are kept scaled.
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(picture, &mode) != 0 || mode == SDL_ScaleModeNearest) return nullptr;
  SDL_Texture* scaled = it != prescaled_.end() ? it->second.texture : nullptr;
  if (!scaled) {
    // A turned copy is scaled by SDL into this format before it is turned; an upright one is
    // blended from the picture's own format. Each kept in the format of its path blends as SDL's
    // own scaled copy does, to the bit.
    scaled =
        SDL_CreateTexture(renderer_, turned ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return nullptr;
    SDL_SetTextureScaleMode(scaled, mode);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  bool made = SDL_SetRenderTarget(renderer_, scaled) == 0;
  if (made) {
    // Every pixel of the target is written: the picture replaces what was there.
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    const SDL_Rect src{sx, sy, sw, sh};
    made = SDL_RenderCopy(renderer_, picture, &src, nullptr) == 0;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  }
  SDL_SetRenderTarget(renderer_, target);
  if (!made) {
    SDL_DestroyTexture(scaled);
    if (it != prescaled_.end()) {
      std::replace(recentPrescaled_.begin(), recentPrescaled_.end(), &*it, decltype(&*it){});
      prescaled_.erase(it);
    }
    return nullptr;
  }
  auto& kept = *prescaled_.try_emplace(key).first;
  kept.second = {scaled, q.texture->version(), frame_};
  remember(&kept);
  return scaled;
}

void SdlRenderer::DropUnusedPrescaled() {
  // Kept while drawn now and then; a size not drawn for a few seconds goes, as do the copies of
  // a picture that is gone.
  constexpr std::uint64_t kKeptFrames = 300;
  if (frame_ % 60 != 0) return;
  recentPrescaled_.fill(nullptr);
  for (auto it = prescaled_.begin(); it != prescaled_.end();) {
    if (frame_ - it->second.lastUsed > kKeptFrames || !cache_.contains(it->first.texture)) {
      SDL_DestroyTexture(it->second.texture);
      it = prescaled_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SdlRenderer::ReadFrame(Image& out) const {
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error(std::string("SdlRenderer | ReadFrame | no output to read: ") + SDL_GetError());
    return false;
  }
  // The picture's own buffer is used again when it is big enough: a recording reads every frame.
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) !=
      0) {
    Log::Error(std::string("SdlRenderer | ReadFrame | ") + SDL_GetError());
    out = Image{};
    return false;
  }
  return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) const {
  Image frame{};
  if (!ReadFrame(frame)) return false;
  std::string error;
  if (SavePng(frame, path, &error)) return true;
  Log::Error("SdlRenderer | SaveScreenshot | " + error);
  return false;
}

}  // namespace engine
