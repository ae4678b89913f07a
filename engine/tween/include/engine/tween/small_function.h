#pragma once
// A move-only callable that keeps its captures in place when they fit `Bytes` and move without
// throwing (a pointer or two, a Ref), and on the heap otherwise. A crowd's elements each hold a
// tween whose target and completion handler capture one pointer: a std::function is 32 bytes
// and puts a capture that is not trivially copyable (a Ref) on the heap, this is 8 + `Bytes`
// and puts neither there.
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Bytes = sizeof(void*)>
class SmallFunction;

template <class R, class... Args, std::size_t Bytes>
class SmallFunction<R(Args...), Bytes> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  // An empty std::function or a null function pointer makes an empty one.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, SmallFunction> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) SmallFunction(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> || IsStdFunction<D>::value)
      if (!f) return;
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      D* held = new D(std::forward<F>(f));
      std::memcpy(storage_, &held, sizeof held);
      ops_ = &kHeapOps<D>;
    }
  }
  SmallFunction(SmallFunction&& o) noexcept { Take(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      reset();
      Take(o);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~SmallFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }
  void reset() noexcept {
    if (const Ops* ops = std::exchange(ops_, nullptr); ops && ops->destroy) ops->destroy(storage_);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  struct Ops {
    R (*call)(void* storage, Args&&... args);
    void (*move)(void* from, void* to);  // constructs at `to` and ends `from`; null: bytes copy
    void (*destroy)(void* storage);      // null: nothing to do
  };

  template <class D>
  static constexpr bool kInline =
      sizeof(D) <= Bytes && alignof(D) <= alignof(void*) && std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static D& Inline(void* storage) {
    return *std::launder(static_cast<D*>(storage));
  }
  template <class D>
  static D* Held(void* storage) {
    D* held;
    std::memcpy(&held, storage, sizeof held);
    return held;
  }

  template <class D>
  static constexpr Ops kInlineOps{
      [](void* s, Args&&... args) -> R {
        return std::invoke(Inline<D>(s), std::forward<Args>(args)...);
      },
      std::is_trivially_copyable_v<D> ? nullptr
                                      : +[](void* from, void* to) {
                                          ::new (to) D(std::move(Inline<D>(from)));
                                          Inline<D>(from).~D();
                                        },
      std::is_trivially_destructible_v<D> ? nullptr : +[](void* s) { Inline<D>(s).~D(); },
  };
  template <class D>
  static constexpr Ops kHeapOps{
      [](void* s, Args&&... args) -> R {
        return std::invoke(*Held<D>(s), std::forward<Args>(args)...);
      },
      nullptr,
      [](void* s) { delete Held<D>(s); },
  };

  void Take(SmallFunction& o) noexcept {
    ops_ = std::exchange(o.ops_, nullptr);
    if (!ops_) return;
    if (ops_->move)
      ops_->move(o.storage_, storage_);
    else
      std::memcpy(storage_, o.storage_, Bytes);
  }

  const Ops* ops_ = nullptr;
  alignas(void*) unsigned char storage_[Bytes] = {};
};

}  // namespace engine
