/*
 * Draws a list of quads and lines through an SDL renderer, flipping y because positions here count
 * up from the bottom while SDL counts down from the top. Present runs Draw, then saves a pending
 * screenshot, then shows the frame. Draw takes the commands in list order: textured quads go
 * through Upload, which keeps one SDL texture per texture id, and untextured ones stretch a single
 * white pixel. The clip last sent to SDL is remembered between commands, and textures whose source
 * has gone are dropped once the list is done.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/image_decode.h"

namespace engine {
namespace {
// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255.
Uint8 ToByte(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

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
  // A set ownedSurface_ tells the destructor to destroy the renderer too; one passed straight to
  // the constructor stays with its caller.
  r->ownedSurface_ = surface;
  return r;
}

SdlRenderer::~SdlRenderer() {
  // Textures go before the renderer, which would free them itself and leave these pointers
  // dangling; the surface goes last because the software renderer draws into it.
  for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
  if (white_) SDL_DestroyTexture(white_);
  if (ownedSurface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(ownedSurface_);
  }
}

int SdlRenderer::OutputHeight() const {
  int w = 0, h = 0;
  // With a logical size set, SDL takes coordinates in that size, so y must be flipped against it
  // and not against the real output.
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (h > 0) return h;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::Present(const DrawList& list) {
  Draw(list);
  // The frame is read before SDL_RenderPresent, after which the back buffer's contents can no
  // longer be relied on. The request is cleared even when saving fails, so it is not repeated.
  if (pendingScreenshot_) {
    SaveScreenshot(*pendingScreenshot_);
    pendingScreenshot_.reset();
  }
  SDL_RenderPresent(renderer_);
}

void SdlRenderer::Draw(const DrawList& list) {
  if (!renderer_) return;
  const int height = OutputHeight();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // With clipSet_ false the first SetClip reaches SDL whatever the last frame left behind.
  clipSet_ = false;
  clip_.reset();
  Color bg = list.background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  for (const DrawCommand& cmd : list.commands()) {
    if (cmd.kind == DrawCommand::Kind::Quad) {
      DrawQuad(cmd.quad, height);
      continue;
    }
    const DrawLineCmd& l = cmd.line;
    // Lines carry no clip, so the one left by an earlier quad has to be lifted.
    SetClip(std::nullopt, height);
    SDL_SetRenderDrawColor(renderer_, ToByte(l.color.r), ToByte(l.color.g), ToByte(l.color.b),
                           ToByte(l.color.a));
    SDL_RenderDrawLineF(renderer_, l.from.x, static_cast<float>(height) - l.from.y, l.to.x,
                        static_cast<float>(height) - l.to.y);
  }
  DropGone();
}

void SdlRenderer::SetClip(const std::optional<Rect>& clip, int height) {
  // An empty clip_ also means "no clip", so clipSet_ is needed to tell that from "nothing sent
  // yet".
  if (clipSet_ && clip_ == clip) return;
  clipSet_ = true;
  clip_ = clip;
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Edges are rounded, not sizes, so clips that touch still share an edge: x 0.4 and width 10.2
  // give 0 to 11, and a neighbour starting at 10.6 begins at 11.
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
  // Remembers the version SDL could not create, so that the same failure is not tried and logged
  // again at each draw.
  if (auto r = refused_.find(texture->id()); r != refused_.end()) {
    if (r->second == texture->version()) return nullptr;
    refused_.erase(r);  // changed since: try again
  }
  Entry& e = cache_[texture->id()];
  if (e.texture && e.version == texture->version()) return e.texture;
  // A new version of the same size reuses the SDL texture; only a change of size needs another
  // one.
  if (!e.texture || e.width != texture->width() || e.height != texture->height()) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  texture->width(), texture->height());
    if (!e.texture) {
      Log::Error("SdlRenderer | Upload | cannot create a " + std::to_string(texture->width()) +
                 " x " + std::to_string(texture->height()) + " texture '" + texture->name() +
                 "': " + SDL_GetError());
      refused_[texture->id()] = texture->version();
      // Removes the entry that the lookup inserted; `e` dangles from here on, so it must not be
      // used again.
      cache_.erase(texture->id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.width = texture->width();
    e.height = texture->height();
  }
  SDL_UpdateTexture(e.texture, nullptr, texture->rgba().data(), texture->width() * 4);
  e.version = texture->version();
  // Held weakly, so the cache does not keep a texture alive; DropGone finds out when it has gone.
  e.source = texture;
  ++uploads_;
  return e.texture;
}

void SdlRenderer::DropGone() {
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

void SdlRenderer::DrawQuad(const engine::DrawQuad& q, int height) {
  const Rect& d = q.dest;
  // Written as a negated comparison so that NaN is turned away as well.
  if (!(d.width > 0) || !(d.height > 0)) return;
  if (q.clip && (!(q.clip->width > 0) || !(q.clip->height > 0))) return;  // nothing shows through
  SDL_Texture* tex = nullptr;
  SDL_Rect src{0, 0, 1, 1};
  if (q.texture) {
    tex = Upload(q.texture);
    if (!tex) return;
    // A source rectangle without area stands for the whole texture.
    Rect s = q.source;
    if (s.width <= 0 || s.height <= 0)
      s = {0, 0, static_cast<float>(q.texture->width()), static_cast<float>(q.texture->height())};
    int x0 = static_cast<int>(std::lround(s.x)), x1 = static_cast<int>(std::lround(s.x + s.width));
    // Source rectangles count from the bottom; SDL counts from the top.
    int yTop = q.texture->height() - static_cast<int>(std::lround(s.y + s.height));
    // In a texture 64 high, a source at y 0 with height 16 covers SDL rows 48 to 64.
    int yBottom = q.texture->height() - static_cast<int>(std::lround(s.y));
    src = {x0, yTop, x1 - x0, yBottom - yTop};
  } else {
    tex = White();
    if (!tex) return;
  }
  SetClip(q.clip, height);
  // SDL stores the tint on the texture, which other quads may share, so it is set again for each
  // quad.
  SDL_SetTextureColorMod(tex, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
  SDL_SetTextureAlphaMod(tex, ToByte(q.color.a));
  SDL_FRect dst{d.x, static_cast<float>(height) - (d.y + d.height), d.width, d.height};
  // SDL measures the centre from the top left of the target: pivot y 0 lands on d.height, the
  // bottom edge.
  SDL_FPoint center{q.pivot.x * d.width, (1 - q.pivot.y) * d.height};
  int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  // Counter-clockwise with y up is clockwise-negative with y down.
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, -static_cast<double>(q.rotation), &center,
                    static_cast<SDL_RendererFlip>(flip));
}

bool SdlRenderer::ReadFrame(Image& out) const {
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error(std::string("SdlRenderer | ReadFrame | no output to read: ") + SDL_GetError());
    return false;
  }
  // Filled locally and moved at the end, so a failed read leaves `out` as it was.
  Image image{};
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) !=
      0) {
    Log::Error(std::string("SdlRenderer | ReadFrame | ") + SDL_GetError());
    return false;
  }
  out = std::move(image);
  return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) const {
  Image frame{};
  // ReadFrame logs its own failure; only the PNG error is left to report here.
  if (!ReadFrame(frame)) return false;
  std::string error;
  if (SavePng(frame, path, &error)) return true;
  Log::Error("SdlRenderer | SaveScreenshot | " + error);
  return false;
}

}  // namespace engine
