/*
 * Draws the icon by formula and keeps the window's place in the preferences. AppIcon lays shapes
 * over a pixel from back to front, and both the theme files and the window's own icon come from
 * it. SetUpWindow reads a WindowState from the store and RememberWindow writes one back, both
 * taking width 0 to mean no remembered size.
 */
#include "app/desktop.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "engine/host/window.h"
#include "engine/platform/keys.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/image_decode.h"
#include "engine/runtime/engine.h"
#include "game/settings/PrefKeys.h"

namespace app {

namespace {

struct Rgb {
  float r, g, b;
};

// Straight-alpha "over" of a colour with coverage `a` onto a pixel.
void Paint(engine::Image& img, int x, int y, Rgb c, float a) {
  if (a <= 0) return;
  engine::Rgba8 d = img.At(x, y);
  float da = d.a / 255.0f;
  float oa = a + da * (1 - a);
  auto mix = [&](float src, std::uint8_t dst) {
    // Dividing by the combined alpha keeps soft edges from darkening: over an empty pixel with `a`
    // 0.5, `oa` is 0.5 and the result is `src` itself.
    return oa > 0 ? (src * a + dst / 255.0f * da * (1 - a)) / oa : 0.0f;
  };
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  img.Set(x, y, {byte(mix(c.r, d.r)), byte(mix(c.g, d.g)), byte(mix(c.b, d.b)), byte(oa)});
}

// The distance is in pixels, negative inside the shape: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0,
// so an edge fades over one pixel.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

std::string Key(PrefKeys::Key k) { return PrefKeys::Name(k); }

}  // namespace

engine::Image AppIcon(int size) {
  engine::Image img(size, size);
  const float s = static_cast<float>(size);
  const float half = s / 2, radius = s * 0.22f, inset = s * 0.04f;
  struct Disc {
    float cx, cy, r;
    Rgb colour;
  };
  // Rock (warm grey), paper (white), scissors (red), each chasing the next around the tile.
  const Disc discs[] = {{0.5f, 0.30f, 0.17f, {0.66f, 0.62f, 0.58f}},
                        {0.30f, 0.66f, 0.17f, {0.96f, 0.96f, 0.98f}},
                        {0.70f, 0.66f, 0.17f, {0.90f, 0.26f, 0.24f}}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // The tile: a rounded square.
      float qx = std::max(std::abs(px - half) - (half - inset - radius), 0.0f);
      float qy = std::max(std::abs(py - half) - (half - inset - radius), 0.0f);
      // Within the core square both excesses are 0; past its corners they measure from the corner,
      // which rounds the tile. At size 64 the core reaches 15.36 from the centre and the radius
      // adds 14.08, ending 2.56 short of the border.
      float tile = std::sqrt(qx * qx + qy * qy) - radius;
      Paint(img, x, y, {0.13f, 0.20f, 0.32f}, Coverage(tile));
      for (const Disc& d : discs) {
        float dist = std::hypot(px - d.cx * s, py - d.cy * s) - d.r * s;
        Paint(img, x, y, {0.05f, 0.06f, 0.09f}, Coverage(dist - s * 0.02f) * 0.9f);  // a dark rim
        // Goes on after the wider rim, leaving 0.02 of the size dark around the disc: 1.28 pixels
        // at 64.
        Paint(img, x, y, d.colour, Coverage(dist));
      }
    }
  return img;
}

bool WriteIconTheme(const std::string& dir) {
  for (int size : {32, 48, 64, 128, 256}) {
    std::string n = std::to_string(size);
    std::filesystem::path folder = std::filesystem::path(dir) / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    // A folder error skips the drawing and supplies the message; sizes written before a failure
    // stay on disk.
    if (ec || !engine::SavePng(AppIcon(size), (folder / "rps-arena.png").string(), &error)) {
      std::cerr << "cannot write the icon into " << folder.string() << ": "
                << (ec ? ec.message() : error) << "\n";
      return false;
    }
  }
  return true;
}

WindowState LoadWindowState(const engine::PrefsStore& prefs) {
  WindowState s;
  // The width key stands for the whole record: without it the other keys are not read.
  if (!prefs.HasKey(Key(PrefKeys::Key::windowWidth))) return s;
  s.x = prefs.GetInt(Key(PrefKeys::Key::windowX));
  s.y = prefs.GetInt(Key(PrefKeys::Key::windowY));
  s.width = prefs.GetInt(Key(PrefKeys::Key::windowWidth));
  s.height = prefs.GetInt(Key(PrefKeys::Key::windowHeight));
  s.fullscreen = prefs.GetInt(Key(PrefKeys::Key::windowFullscreen)) == 1;
  // A size no window can have is no remembered size.
  if (s.width < 100 || s.height < 100 || s.width > 16384 || s.height > 16384)
    s.width = s.height = 0;
  return s;
}

void SaveWindowState(engine::PrefsStore& prefs, const WindowState& s) {
  // A state without a size leaves the stored record untouched, the full-screen flag included.
  if (s.width <= 0 || s.height <= 0) return;
  prefs.SetInt(Key(PrefKeys::Key::windowX), s.x);
  prefs.SetInt(Key(PrefKeys::Key::windowY), s.y);
  prefs.SetInt(Key(PrefKeys::Key::windowWidth), s.width);
  prefs.SetInt(Key(PrefKeys::Key::windowHeight), s.height);
  prefs.SetInt(Key(PrefKeys::Key::windowFullscreen), s.fullscreen ? 1 : 0);
}

void SetUpWindow(engine::Window& window, engine::Engine& engine) {
  engine::Image icon = AppIcon(64);
  window.SetIcon(icon.rgba, icon.width, icon.height);
  window.ForwardKeysTo(&engine::KeysOf(engine));
  WindowState s = LoadWindowState(engine.prefs());
  if (s.width > 0 || s.fullscreen) window.Place({s.x, s.y, s.width, s.height, s.fullscreen});
}

void ServeWindowRequests(engine::Window& window, engine::Engine& engine) {
  // Requests pair off: 2 cancel out, 3 toggle once.
  if (engine::KeysOf(engine).TakeFullscreenToggles() % 2) window.ToggleFullscreen();
}

void RememberWindow(const engine::Window& window, engine::Engine& engine) {
  engine::Window::Placement p = window.placement();
  // Starting from the stored state lets a close in full screen change just the flag: a stored 1280
  // by 720 survives on a 1920 by 1080 screen.
  WindowState s = LoadWindowState(engine.prefs());
  s.fullscreen = p.fullscreen;
  // In full screen the window's own size is the screen's: keep the last windowed place.
  if (!p.fullscreen || s.width == 0) {
    s.x = p.x;
    s.y = p.y;
    s.width = p.width;
    s.height = p.height;
  }
  SaveWindowState(engine.prefs(), s);
}

}  // namespace app
