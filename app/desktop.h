#pragma once
// The game as a desktop application: its icon, the window's place remembered between runs, and
// what the scene asks of the window (full screen).
#include <string>

#include "engine/host/fwd.h"
#include "engine/prefs/fwd.h"
#include "engine/render/image.h"
#include "engine/runtime/fwd.h"

namespace app {

// The application icon, drawn at any size: three discs in the kinds' colours on a rounded tile.
engine::Image AppIcon(int size);
// Writes the icon into a hicolor theme tree: DIR/NxN/apps/rps-arena.png for the usual sizes.
// False (with a message on standard error) when a file cannot be written.
bool WriteIconTheme(const std::string& dir);

// The remembered window, from the store; absent keys give a placement of no size (the default).
struct WindowState {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};
WindowState LoadWindowState(const engine::PrefsStore& prefs);
void SaveWindowState(engine::PrefsStore& prefs, const WindowState& state);

// After the window opens: the icon, keys forwarded to the engine, the remembered place.
void SetUpWindow(engine::Window& window, engine::Engine& engine);
// After each frame: full screen when the scene asked for it.
void ServeWindowRequests(engine::Window& window, engine::Engine& engine);
// Before the window closes: remember where it is.
void RememberWindow(const engine::Window& window, engine::Engine& engine);

}  // namespace app
