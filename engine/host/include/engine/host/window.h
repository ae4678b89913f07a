#pragma once
// The desktop window: an SDL window with the accelerated renderer (software when none), vsync
// pacing, full screen on request, and its input turned into plain events for the engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SdlRenderer;
class PointerInput;
class KeyInput;

struct WindowInput {
  bool quit = false;
  bool escape = false;
  bool resized = false;
  bool focused = true;     // the window has the keyboard focus (kept from event to event)
  bool minimised = false;  // kept from event to event
  std::vector<std::string> droppedFiles;  // paths of files dropped on the window this frame
};

class Window {
 public:
  struct Options {
    std::string title;
    int width = 0;  // 0 by 0: a size that fits the screen (FittingSize)
    int height = 0;
    // The smallest size the player can drag it to: below it text gets too small to read.
    int minWidth = 480;
    int minHeight = 480;
  };
  struct Size {
    int width = 0, height = 0;
  };
  // The first window on a screen whose free area is usable width by height: the game's own shape
  // for that screen (16:9 on a wide screen, 9:16 on a tall one, narrower when the screen is) at
  // most of its height, never larger than the free area, and at least the minimum where the
  // screen has room for it.
  static Size FittingSize(int usableWidth, int usableHeight, int minWidth, int minHeight);

  // Opens the window; empty (with `error` filled) when there is no display.
  static std::unique_ptr<Window> Open(const Options& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains the event queue: mouse and touch go to `pointer` in pixels from the bottom-left of
  // the drawable area. Key presses go to the keys given to ForwardKeysTo; without them, F11
  // toggles full screen here.
  const WindowInput& PumpEvents(PointerInput& pointer);
  // Drawable size in pixels.
  int width() const;
  int height() const;
  void ToggleFullscreen();
  bool fullscreen() const;
  // From now on key presses are queued on `keys` (null: not forwarded) and the window does
  // nothing with them itself.
  void ForwardKeysTo(KeyInput* keys) { keys_ = keys; }
  // The window's place and size in screen points, for remembering it between runs.
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
  };
  Placement placement() const;
  // Moves and sizes the window (kept on a display, no larger than its free area, no smaller than
  // the minimum) and sets full screen.
  void Place(const Placement& placement);
  // Sets the icon shown by the desktop for the window (RGBA pixels, rows from the top).
  void SetIcon(const std::vector<unsigned char>& rgba, int width, int height);
  // Sets the window's size in window points (as a drag of its edge would).
  void SetSize(int width, int height);
  // The window's size in window points.
  void GetSize(int& width, int& height) const;
  // Queues a left-button press and release at a point (drawable pixels from the bottom-left) as
  // real window events, for scripted runs and the window tests.
  void PushClick(Vec2 pixels);
  // Queues a file dropped on the window as a real window event, for scripted runs and tests.
  void PushDrop(const std::string& path);
  std::shared_ptr<SdlRenderer> renderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }
  // A monotonic clock in seconds, for frame times.
  static double Seconds();
  // Whether the screen may dim and sleep while the game runs.
  static void SetScreenSaver(bool allowed);

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<SdlRenderer> renderer_;
  WindowInput input_;
  KeyInput* keys_ = nullptr;
  std::string rendererName_;
};

}  // namespace engine
