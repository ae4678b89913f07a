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
  std::vector<std::string> droppedFiles;  // paths of files dropped on the window this frame
};

class Window {
 public:
  struct Options {
    std::string title;
    int width = 540;
    int height = 960;
  };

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
  // Moves and sizes the window (kept on a display) and sets full screen.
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
