#pragma once
// One service per engine (a platform service, the text drawer), kept with the engine's shared
// objects so it outlives scene loads. A service that nobody set is made on first use from its
// stand-in (a recording or scripted one, or the plain default), so tests and headless runs need
// no set-up; a host puts in the real one before loading a scene.
//
//   FilePicker& FilePickerOf(Services& s) { return ServiceOf<FilePicker, ScriptedFilePicker>(s,
//   AddPump); }
//
// `made`, when given, runs once, when the slot itself is made (by whichever call comes first):
// a service that must be driven every frame adds its system there.
#include <memory>

#include "engine/core/services.h"

namespace engine {

template <class T>
struct ServiceSlot {
  std::shared_ptr<T> service;
};

template <class T>
ServiceSlot<T>& SlotOf(Services& services, void (*made)(Services&)) {
  return services.Shared<ServiceSlot<T>>([&services, made] {
    if (made) made(services);
    return std::make_shared<ServiceSlot<T>>();
  });
}

template <class T, class StandIn>
T& ServiceOf(Services& services, void (*made)(Services&) = nullptr) {
  ServiceSlot<T>& slot = SlotOf<T>(services, made);
  if (!slot.service) slot.service = std::make_shared<StandIn>();
  return *slot.service;
}

template <class T>
void SetService(Services& services, std::shared_ptr<T> service, void (*made)(Services&) = nullptr) {
  SlotOf<T>(services, made).service = std::move(service);
}

}  // namespace engine
