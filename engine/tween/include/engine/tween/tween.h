#pragma once
// Tweens: a value (float, Vec2, Vec3, Color) driven from a start to an end over time through a
// setter. The manager owns every tween; callers keep small handles that stay safe to use after
// the tween has ended, been killed, or been dropped because its target went away.
//
//   TweenHandle h = tweens.To([tr] { return tr->scale; }, [tr](Vec3 s) { tr->scale = s; },
//                             Vec3{1, 1, 1}, 0.3f)
//                       .SetAlive([tr] { return bool(tr); })
//                       .SetEase(Ease::InOutExpo)
//                       .SetUpdate(true);
//
// A "to" tween reads its start through the getter when it begins, that is after its delay, so
// it starts from wherever the value is at that moment. A zero duration sets the end value and
// completes on the tween's first update, looping or not. All calls belong to the main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/easing.h"
#include "engine/tween/small_function.h"

namespace engine {

enum class LoopType : std::uint8_t {
  Restart,      // every loop plays from the start to the end again
  Yoyo,         // odd loops play backwards, from the end to the start
  Incremental,  // every loop continues from where the last one ended, by the same change
};

// How a value type maps to the up-to-four floats a tween stores.
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
  static constexpr int kSize = 1;
  static void Write(float v, float* out) { out[0] = v; }
  static float Read(const float* in) { return in[0]; }
};
template <>
struct TweenTraits<Vec2> {
  static constexpr int kSize = 2;
  static void Write(Vec2 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
  }
  static Vec2 Read(const float* in) { return {in[0], in[1]}; }
};
template <>
struct TweenTraits<Vec3> {
  static constexpr int kSize = 3;
  static void Write(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
  static Vec3 Read(const float* in) { return {in[0], in[1], in[2]}; }
};
template <>
struct TweenTraits<Color> {
  static constexpr int kSize = 4;
  static void Write(Color c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
  }
  static Color Read(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

template <class T>
concept TweenValue = requires {
  TweenTraits<T>::kSize;
};

class TweenCore;

// Refers to one tween by slot and generation. Default-constructed it refers to nothing. Every
// call on a handle whose tween is gone (finished, killed, dropped, or its manager destroyed) is
// a quiet no-op. The setters return the handle so they chain; they are meant to be used right
// after creation, before the first Update.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Seconds to wait before the tween begins (and reads its start). Negative counts as 0.
  TweenHandle SetDelay(float seconds) const;
  TweenHandle SetEase(Ease ease) const;
  // count: total number of plays (0 and 1 both mean once); negative (-1) plays forever.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // true: advances with real time, untouched by the global time scale.
  TweenHandle SetUpdate(bool realTime) const;
  // The end given at creation is added to the start read when the tween begins.
  TweenHandle SetRelative(bool relative = true) const;
  // Runs inside Tweens::Update (or Kill(true)) after the final value has been set. Captures of up
  // to a pointer's size (a Ref, a pointer) are kept in the tween itself.
  TweenHandle OnComplete(SmallFunction<void()> handler) const;
  // Checked once a frame before the tween does anything, and by IsActive, Kill and Restart;
  // once it returns false the tween is dropped without any further call.
  TweenHandle SetAlive(std::function<bool()> alive) const;
  // The same for the common case: alive as long as `target` (a tracked thing's life) is.
  TweenHandle SetAlive(LifeToken target) const;
  // false: a finished tween is kept, inactive, so that Restart can replay it. It is freed by
  // Kill, KillAll or when its target goes away.
  TweenHandle SetAutoKill(bool autoKill) const;

  // Running or waiting out its delay (a kept finished tween is not active).
  bool IsActive() const;
  // complete = false: stops where it is, no completion handler. complete = true: jumps to the
  // final value and runs the completion handler.
  void Kill(bool complete = false) const;
  // Plays again from the start value it began with, waiting out its delay first. The start
  // value is set at once when the tween had already begun.
  void Restart() const;

 private:
  friend class TweenCore;
  TweenHandle(std::uint32_t core, std::uint32_t id, std::uint32_t generation)
      : core_(core), id_(id), generation_(generation) {}

  // The manager by its serial number (0: none), looked up at each call: a handle is kept by
  // every animated component, so it stays three words.
  std::uint32_t core_ = 0;
  std::uint32_t id_ = 0;
  std::uint32_t generation_ = 0;
};

class Tweens {
 public:
  using Floats = std::array<float, 4>;
  // The target's value as floats: read into them when `read`, else set from them. Getter and
  // setter are one callable, so a tween of a transform keeps one pointer twice in place.
  using Access = SmallFunction<void(float* values, bool read), 2 * sizeof(void*)>;

  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The tweens that TweensOf() adds to: the running engine's, which it sets while it runs.
  static void Use(Tweens* tweens);
  static Tweens& Current();

  // Tween from the getter's value when the tween begins to end. The value type is the getter's
  // return type (float, Vec2, Vec3 or Color).
  template <class Getter, class Setter>
  TweenHandle To(Getter&& getter, Setter&& setter, std::decay_t<std::invoke_result_t<Getter&>> end,
                 float duration) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(TweenValue<T>, "tweens animate float, Vec2, Vec3 or Color");
    Floats e{};
    TweenTraits<T>::Write(end, e.data());
    return Create(TweenTraits<T>::kSize, nullptr, e, duration,
                  [g = std::forward<Getter>(getter), s = std::forward<Setter>(setter)](
                      float* values, bool read) mutable {
                    if (read)
                      TweenTraits<T>::Write(g(), values);
                    else
                      s(TweenTraits<T>::Read(values));
                  });
  }

  // Tween between two given values; nothing is read from the target.
  template <TweenValue T, class Setter>
  TweenHandle FromTo(Setter&& setter, T start, std::type_identity_t<T> end, float duration) {
    Floats s{}, e{};
    TweenTraits<T>::Write(start, s.data());
    TweenTraits<T>::Write(end, e.data());
    // The start is given: reading leaves it as it is.
    return Create(TweenTraits<T>::kSize, &s, e, duration,
                  [set = std::forward<Setter>(setter)](float* values, bool read) mutable {
                    if (!read) set(TweenTraits<T>::Read(values));
                  });
  }

  // Advances every tween by its own clock, called once a frame. Completion handlers run in
  // here and may create, kill or restart tweens; tweens created meanwhile begin next frame.
  void Update(float scaledDt, float realDt);

  // Stops every tween without completion handlers.
  void KillAll();
  // Tweens running or waiting out their delay.
  int ActiveCount() const;

 private:
  TweenHandle Create(int size, const Floats* start, const Floats& end, float duration,
                     Access access);

  std::shared_ptr<TweenCore> core_;
  std::uint32_t serial_ = 0;
};

}  // namespace engine
