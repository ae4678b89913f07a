/*
 * Opens an SDL window with its renderer and translates between SDL's events and the engine's
 * input. Open builds everything in an Impl that cleans up after itself, then hands it to the
 * Window; PumpEvents is then called to drain the queue into the pointer, the keys and a
 * WindowInput. SDL reports the mouse in window points from the top-left, while the engine works in
 * drawable pixels from the bottom-left, so positions are scaled and flipped on the way in and the
 * reverse on the way out in PushClick.
 */
#include "engine/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/keys.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/pointer.h"

namespace engine {

// Owns the SDL handles. The renderer goes before the window it draws to, and the video subsystem
// last; the null checks let a half-built Impl be destroyed when Open gives up early.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool fullscreen = false;
  int minWidth = 1, minHeight = 1;
  ~Impl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// Whether an OpenGL renderer draws through a rasteriser on the processor (as under a virtual
// display): its driver names itself in the GL_RENDERER string.
bool RasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  // A prefix test, so that the OpenGL ES renderers, such as opengles2, are examined too.
  if (std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up at run time through SDL, so this code needs no direct link to an OpenGL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  if (!name) return false;
  std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

Window::Size Window::FittingSize(int usableWidth, int usableHeight, int minWidth, int minHeight) {
  // With no known free area there is nothing to fit, so the minimum is used, raised to at least 1
  // by 1.
  if (usableWidth <= 0 || usableHeight <= 0) return {std::max(1, minWidth), std::max(1, minHeight)};
  // A square area counts as tall. For a free area of 1920 by 1040 the height is about 884 and the
  // width 884 * 16 / 9, cut to 1571, which is below the limit of 1824.
  bool wide = usableWidth > usableHeight;
  // Most of the height, with room for the desktop's panels and the window's frame.
  float h = usableHeight * 0.85f;
  // A screen narrower than the shape gets most of its width, still wide (or tall): the arena
  // takes any shape.
  float w = std::min(wide ? h * 16 / 9 : h * 9 / 16, usableWidth * 0.95f);
  // The upper limit is applied last and so wins: with a minimum of 480 on an area 400 wide, the
  // side is 400.
  auto side = [](float v, int least, int most) {
    return std::min(std::max(static_cast<int>(v), least), most);
  };
  return {side(w, minWidth, usableWidth), side(h, minHeight, usableHeight)};
}

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; only a driver asked for by
  // name (SDL_VIDEODRIVER) counts then.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // An explicit SDL_VIDEODRIVER lets a run without a screen go ahead on one of these drivers.
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    if (error) *error = "no display";
    // There is no Impl yet to do this, so the subsystem is released by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  int w = options.width, h = options.height;
  SDL_Rect usable;
  bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  // If either side is missing both are replaced, so a lone width or height is ignored.
  if (w <= 0 || h <= 0) {
    Size fit = haveUsable ? FittingSize(usable.w, usable.h, options.minWidth, options.minHeight)
                          : Size{540, 960};
    w = fit.width;
    h = fit.height;
  }
  // Pictures are scaled a lot (emoji strikes of about 128 px shown from 30 to 440 px): smooth them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // From here on an early return destroys impl, which closes whatever was opened and releases the
  // video subsystem.
  auto impl = std::make_unique<Impl>();
  impl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, options.minWidth, options.minHeight);
  // Kept for Place, which applies the same minimum to a remembered size.
  impl->minWidth = options.minWidth;
  impl->minHeight = options.minHeight;
  impl->renderer =
      SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Tells a renderer dropped on purpose from one that could not be created, so that the warning
  // below is logged only for the latter.
  bool chose = false;
  if (impl->renderer && !SDL_getenv("SDL_RENDER_DRIVER") && RasterisesInSoftware(impl->renderer)) {
    // OpenGL drawn by the processor is slower than SDL's own software renderer, and that is
    // fastest when it writes straight into the window's pixels rather than through OpenGL.
    SDL_DestroyRenderer(impl->renderer);
    // Cleared so that the fallback below runs and Impl does not destroy the same renderer twice.
    impl->renderer = nullptr;
    chose = true;
    // A setting from the environment takes precedence over this choice.
    if (!SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!impl->renderer) {
    if (!chose)
      Log::Warning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                   "), drawing in software");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Window> win(new Window());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl->renderer, &info) == 0) win->rendererName_ = info.name;
  win->renderer_ = std::make_shared<SdlRenderer>(impl->renderer);
  win->impl_ = std::move(impl);
  return win;
}

Window::~Window() {
  // The wrapper was built on the raw renderer that impl_ destroys, so this window's share of it is
  // released first.
  renderer_.reset();
  impl_.reset();
}

int Window::width() const {
  int w = 0, h = 0;
  // Asks the renderer rather than the window: on a high-density display a window 500 points wide
  // can have 1000 pixels to draw on.
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return h;
}

namespace {

Key KeyOf(const SDL_Keysym& k) {
  bool shift = (k.mod & KMOD_SHIFT) != 0;
  switch (k.sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_F11: return Key::F11;
    case SDLK_QUESTION: return Key::Question;
    // SDL gives the symbol of the key without its modifiers, so on a US layout a question mark
    // arrives as a slash with Shift held.
    case SDLK_SLASH: return shift ? Key::Question : Key::Other;
    case SDLK_a: return Key::A;
    case SDLK_f: return Key::F;
    case SDLK_h: return Key::H;
    case SDLK_m: return Key::M;
    case SDLK_p: return Key::P;
    case SDLK_q: return Key::Q;
    case SDLK_r: return Key::R;
    case SDLK_v: return Key::V;
    // Keys without a name of their own are still passed on, as Other.
    default: return Key::Other;
  }
}

}  // namespace

bool Window::fullscreen() const { return impl_->fullscreen; }

Window::Placement Window::placement() const {
  Placement p;
  SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
  SDL_GetWindowSize(impl_->window, &p.width, &p.height);
  p.fullscreen = impl_->fullscreen;
  return p;
}

void Window::Place(const Placement& p) {
  // A placement without a size leaves the window's size and position alone, but its full screen
  // setting is still applied below.
  if (p.width > 0 && p.height > 0) {
    // Keep at least a corner of the window on some display, so it cannot come back out of sight.
    SDL_Rect bounds;
    // The point tested lies 40 right of and 20 below the window's top-left corner, and must fall
    // strictly inside the free area of some display.
    bool onDisplay = false;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
      if (SDL_GetDisplayUsableBounds(d, &bounds) == 0 && p.x + 40 > bounds.x &&
          p.x + 40 < bounds.x + bounds.w && p.y + 20 > bounds.y && p.y + 20 < bounds.y + bounds.h)
        onDisplay = true;
    int w = std::max(p.width, impl_->minWidth), h = std::max(p.height, impl_->minHeight);
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
      // Here the minimum wins over the free area, unlike in FittingSize. With a minimum of 480, a
      // remembered width of 3000 becomes 1920 on an area 1920 wide, but stays at 480 on one 400
      // wide.
      w = std::min(w, std::max(bounds.w, impl_->minWidth));
      h = std::min(h, std::max(bounds.h, impl_->minHeight));
    }
    SDL_SetWindowSize(impl_->window, w, h);
    // If the remembered spot is on no display, the window takes the size and stays where it is.
    if (onDisplay) SDL_SetWindowPosition(impl_->window, p.x, p.y);
  }
  if (p.fullscreen != impl_->fullscreen) ToggleFullscreen();
}

void Window::SetIcon(const std::vector<unsigned char>& rgba, int width, int height) {
  // The cast comes first so the product is computed in std::size_t and not in int. A 64 by 64 icon
  // needs 16384 bytes; a shorter buffer is ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    return;
  // The surface borrows the caller's pixels without copying them. SDL takes its own copy when the
  // icon is set, so the surface can be freed straight afterwards.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width, height, 32,
                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(impl_->window, icon);
  SDL_FreeSurface(icon);
}

void Window::ToggleFullscreen() {
  impl_->fullscreen = !impl_->fullscreen;
  // The desktop variant covers the screen at its current resolution instead of switching the video
  // mode.
  SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

void Window::GetSize(int& width, int& height) const {
  SDL_GetWindowSize(impl_->window, &width, &height);
}

void Window::PushClick(Vec2 pixels) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  // The inverse of the scaling in PumpEvents. With a window of 500 by 400 points and 1000 by 800
  // pixels, pixel (200, 600) becomes x = 200 * 0.5 = 100 and y = (800 - 600) * 0.5 = 100.
  float sx = static_cast<float>(std::max(1, winW)) / std::max(1, width());
  float sy = static_cast<float>(std::max(1, winH)) / std::max(1, height());
  int x = static_cast<int>(pixels.x * sx);
  int y = static_cast<int>((height() - pixels.y) * sy);
  SDL_WarpMouseInWindow(impl_->window, x, y);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(impl_->window);
    // An ordinary mouse id: PumpEvents drops button events that carry SDL_TOUCH_MOUSEID.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    // The click is only queued; it reaches the pointer when PumpEvents next drains the queue.
    SDL_PushEvent(&e);
  }
}

void Window::PushDrop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.windowID = SDL_GetWindowID(impl_->window);
  // SDL frees the path of a drop event with SDL_free once it has been handled.
  e.drop.file = static_cast<char*>(SDL_malloc(path.size() + 1));
  if (!e.drop.file) return;
  SDL_memcpy(e.drop.file, path.c_str(), path.size() + 1);
  // SDL_PushEvent returns 1 when the event was queued, and PumpEvents then frees the path.
  // Otherwise nobody else will, so it is freed here.
  if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);
}

double Window::Seconds() {
  // The counter starts at an arbitrary point, so only differences between two readings have a
  // meaning.
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::SetScreenSaver(bool allowed) {
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

const WindowInput& Window::PumpEvents(PointerInput& pointer) {
  // These three describe a single call and start afresh. The focus and minimised flags carry over,
  // and quit stays set once raised. The result refers to input_, so the next call overwrites it.
  input_.escape = false;
  input_.resized = false;
  input_.droppedFiles.clear();
  int winW = 1, winH = 1;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  float sx = static_cast<float>(width()) / std::max(1, winW);
  float sy = static_cast<float>(height()) / std::max(1, winH);
  int outH = height();
  // Window coordinates (top-left, points) to drawable pixels from the bottom-left.
  auto toPixels = [&](float x, float y) { return Vec2{x * sx, outH - y * sy}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: input_.quit = true; break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped; otherwise holding F11 would keep flipping full screen.
        if (e.key.repeat) break;
        // With a key receiver set, Escape goes there too and input_.escape stays false.
        if (keys_) {
          keys_->Press(KeyOf(e.key.keysym), (e.key.keysym.mod & KMOD_CTRL) != 0);
          break;
        }
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        if (e.key.keysym.sym == SDLK_ESCAPE) input_.escape = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // SDL sends this for size changes made by the program as well as by the user, unlike
          // SDL_WINDOWEVENT_RESIZED.
          case SDL_WINDOWEVENT_SIZE_CHANGED: input_.resized = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: input_.focused = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: input_.focused = true; break;
          case SDL_WINDOWEVENT_MINIMIZED: input_.minimised = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN: input_.minimised = false; break;
          default: break;
        }
        break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          // The path belongs to the receiver of the event, so it is copied before being freed.
          input_.droppedFiles.emplace_back(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
        pointer.Move(toPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also makes mouse events out of touches; letting them through would press twice for
        // one finger.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          pointer.Press(toPixels(e.button.x, e.button.y));
        else
          pointer.Release(toPixels(e.button.x, e.button.y));
        break;
      // The precise values keep the fractions of smooth scrolling that whole wheel steps would
      // lose.
      case SDL_MOUSEWHEEL: pointer.Scroll({e.wheel.preciseX, e.wheel.preciseY}); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Finger positions run from 0 to 1 across the window, so they are multiplied by the
        // drawable size directly: y = 0.25 at a height of 800 gives 800 - 200 = 600.
        Vec2 p{e.tfinger.x * width(), outH - e.tfinger.y * outH};
        if (e.type == SDL_FINGERDOWN)
          pointer.Press(p, true);
        else if (e.type == SDL_FINGERUP)
          pointer.Release(p, true);
        else
          pointer.Move(p);
        break;
      }
      default: break;
    }
  }
  return input_;
}

}  // namespace engine
