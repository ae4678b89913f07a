#pragma once
// What the engine's modules ask of the running engine without knowing it: the loaded scene, the
// clock, the screen, the engine-wide systems, and one shared object of each type that lives as
// long as the engine, across scene loads (the keyboard, the pointer, a platform service, the
// text drawer, the game's data). The engine implements it; a module reaches it through a scene
// (Scene::services()) or, outside any scene, through Services::Current().
//
//   KeyInput& keys = services.Shared<KeyInput>();                      // made on first use
//   GameData& data = services.Shared<GameData>([] { return MakeGameData(); });
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

#include "engine/core/system.h"

namespace engine {

class Scene;
struct TimeState;

class Services {
 public:
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The services of the engine made last and still alive.
  static Services& Current();
  static Services* TryCurrent();

  virtual Scene& scene() = 0;
  virtual TimeState& time() = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;

  // Engine-wide systems, called every frame before the scene's.
  template <class T, class... A>
  T& AddSystem(A&&... args) {
    return systems().Add<T>(std::forward<A>(args)...);
  }
  template <class T>
  T* FindSystem() const {
    return systems().Find<T>();
  }

  // The shared object of type T: made by `make` (or T's default constructor) on first use, kept
  // until the engine goes.
  template <class T, class Make>
  T& Shared(Make&& make) {
    std::shared_ptr<void>& slot = SharedSlot(typeid(T));
    if (!slot) slot = std::static_pointer_cast<void>(std::shared_ptr<T>(make()));
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T& Shared() {
    return Shared<T>([] { return std::make_shared<T>(); });
  }
  // Hands out an object that lives elsewhere (the engine's own members) as the shared T: it
  // must outlive the services.
  template <class T>
  void Provide(T& object) {
    SharedSlot(typeid(T)) = std::shared_ptr<void>(std::shared_ptr<void>(), &object);
  }
  template <class T>
  T* FindShared() const {
    const std::shared_ptr<void>* slot = FindSharedSlot(typeid(T));
    return slot && *slot ? static_cast<T*>(slot->get()) : nullptr;
  }

 protected:
  Services();   // becomes the current services
  ~Services();  // the services current before become current again

  virtual SystemRegistry& systems() = 0;
  virtual const SystemRegistry& systems() const = 0;
  // The slot of a type's shared object, empty until it is made.
  virtual std::shared_ptr<void>& SharedSlot(std::type_index type) = 0;
  virtual const std::shared_ptr<void>* FindSharedSlot(std::type_index type) const = 0;

 private:
  Services* previous_;
};

}  // namespace engine
