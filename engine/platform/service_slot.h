#pragma once
// One service per engine (a platform service, the text drawer), kept with the engine's shared
// data so it outlives scene loads. A service that nobody set is made on first use from its
// stand-in (a recording or scripted one, or the plain default), so tests and headless runs need
// no set-up; a host puts in the real one before loading a scene.
//
//   FilePicker& FilePickerOf(Engine& e) {
//     return platform_detail::ServiceOf<FilePicker, ScriptedFilePicker>(e, kKey, AddPump);
//   }
//
// `made`, when given, runs once, when the slot itself is made (by whichever call comes first):
// a service that must be driven every frame adds its system there.
#include <memory>
#include <string>

#include "engine/runtime/engine.h"

namespace engine::platform_detail {

template <class T>
struct ServiceSlot {
  std::shared_ptr<T> service;
};

template <class T>
ServiceSlot<T>& SlotOf(Engine& engine, const std::string& key, void (*made)(Engine&)) {
  return engine.Shared<ServiceSlot<T>>(key, [&engine, made] {
    if (made) made(engine);
    return std::make_shared<ServiceSlot<T>>();
  });
}

template <class T, class StandIn>
T& ServiceOf(Engine& engine, const std::string& key, void (*made)(Engine&) = nullptr) {
  ServiceSlot<T>& slot = SlotOf<T>(engine, key, made);
  if (!slot.service) slot.service = std::make_shared<StandIn>();
  return *slot.service;
}

template <class T>
void SetService(Engine& engine, const std::string& key, std::shared_ptr<T> service,
                void (*made)(Engine&) = nullptr) {
  SlotOf<T>(engine, key, made).service = std::move(service);
}

}  // namespace engine::platform_detail
