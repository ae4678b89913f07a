#pragma once
// Shared by the text and emoji rasterizers only (back-end code): the font library's lifetime and
// owning handles for fonts and surfaces.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/core/log.h"

namespace engine::ttf {

// Starts the font library for as long as it lives; nested uses are counted by SDL_ttf.
struct Library {
  bool ok = TTF_Init() == 0;
  Library() {
    if (!ok) Log::Error(std::string("Font library failed to start: ") + TTF_GetError());
  }
  ~Library() {
    if (ok) TTF_Quit();
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

}  // namespace engine::ttf
