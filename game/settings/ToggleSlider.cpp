/*
 * Taps, and with `save` the restored state, take one path through Set, which records the state,
 * stores it, starts both tweens and then tells the subscribers. Start must read the authored
 * colour and knob position before it calls Set, because MoveEnable animates to them.
 */
#include "game/settings/ToggleSlider.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/settings/Pref.h"

void ToggleSlider::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void ToggleSlider::Start() {
  if (checkBackImg) offBackColor = checkBackImg->color;
  if (holder && holder->button) holder->button->onClick.Subscribe(*this, [this] { Change(); });
  if (check) checkStartLocalPos = check->localPosition();
  if (save) {
    std::string key = PrefKeys::Name(prefKey);
    // HasKey tells a key never stored from a stored 0: the first gives onWhenUnset, the second
    // off.
    bool stored = scene().engine().prefs().HasKey(key);
    Set(stored ? Pref::GetInt(key) == 1 : onWhenUnset);
  }
}

void ToggleSlider::Change() { Set(!isOn); }

void ToggleSlider::Set(bool enable) {
  isOn = enable;
  if (save) Pref::SetBool(PrefKeys::Name(prefKey), isOn);
  MoveEnable(isOn);
  onChanged.Invoke(isOn);
}

void ToggleSlider::MoveEnable(bool enable) {
  // Earlier tweens are left running: the last one started writes last each frame, so the knob
  // ends where the latest state puts it.
  if (check) {
    // Negation mirrors all axes about the local origin: a knob authored at (-20, 0, 0) goes to
    // (20, 0, 0) when on.
    engine::Vec3 target = enable ? -checkStartLocalPos : checkStartLocalPos;
    moveTween = engine::TweenLocalPosition(*check, target, dur).SetUpdate(true);
  }
  if (checkBackImg) {
    engine::UiImage& img = *checkBackImg;
    // The lambdas hold a plain reference to the image, so the tween is tied to the image's life.
    colorTween = engine::TweensOf()
                     .To([&img] { return img.color; }, [&img](engine::Color c) { img.color = c; },
                         enable ? onBackColor : offBackColor, dur)
                     .SetAlive(img.life())
                     .SetUpdate(true);
  }
}
