/*
 * Picks the background colour at start, from the preferences store or the default, and routes each
 * later change through SetColor. That call paints the camera, saves the colour and only then
 * raises onColorChange, so listeners already find all three in step.
 */
#include "game/presentation/ManBackground.h"

#include <string>

#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/presentation/Format.h"
#include "game/simulation/Cam.h"

void ManBackground::Start() {
  currentColor = StartColor();
  SetColor(currentColor);
}

engine::Color ManBackground::StartColor() const {
  auto& prefs = engine::Engine::Current().prefs();
  if (!prefs.HasKey(prefBackgroundColor)) return GetDefaultColor();
  engine::Color stored = Format::HSVStringToColor(prefs.GetString(prefBackgroundColor));
  // A stored transparent black means "nothing chosen"; a text that did not parse came back
  // as opaque black and is kept, so the player sees that something was wrong.
  if (NearlyEqual(stored, engine::Color::Clear())) return GetDefaultColor();
  return stored;
}

void ManBackground::SetColor(engine::Color theColor) {
  currentColor = theColor;
  // Without a camera only currentColor changes: nothing is saved or announced.
  if (!Cam::i || !Cam::i->cam) return;
  Cam::i->cam->backgroundColor = currentColor;
  engine::Engine::Current().prefs().SetString(prefBackgroundColor,
                                              Format::ColorToHSVCode(currentColor));
  onColorChange.Invoke();
}

void ManBackground::ChangeBackgroundColor() {
  if (backgroundColorList.empty()) return;
  int index = -1;
  for (std::size_t k = 0; k < backgroundColorList.size(); ++k) {
    if (backgroundColorList[k] == currentColor) {
      index = static_cast<int>(k);
      break;
    }
  }
  // A colour missing from the list leaves index at -1, so the step lands on entry 0. With three
  // colours, the last gives (2 + 1) % 3 = 0 and wraps round.
  SetColor(backgroundColorList[static_cast<std::size_t>(index + 1) % backgroundColorList.size()]);
}

void ManBackground::Default() {
  currentColor = GetDefaultColor();
  SetColor(currentColor);
}

engine::Color ManBackground::GetDefaultColor() const {
  return backgroundColorList.empty() ? engine::Color::Clear() : backgroundColorList.front();
}

bool ManBackground::NearlyEqual(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // Comparing squares avoids a root. A difference of 0.001 in one channel, the smallest step the
  // stored text holds, gives 1e-6 and counts as different.
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
