#pragma once
// One platform service per engine, kept with the engine's shared data so it outlives scene
// loads. A service that nobody set is made on first use from its stand-in (a recording one),
// so tests and headless runs need no set-up; a host puts in the real one before loading a scene.
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace engine::platform_detail {

template <class T>
struct ServiceSlot {
  std::shared_ptr<T> service;
};

template <class T, class StandIn>
T& ServiceOf(Engine& engine, const std::string& key) {
  auto& slot =
      engine.Shared<ServiceSlot<T>>(key, [] { return std::make_shared<ServiceSlot<T>>(); });
  if (!slot.service) slot.service = std::make_shared<StandIn>();
  return *slot.service;
}

template <class T>
void SetService(Engine& engine, const std::string& key, std::shared_ptr<T> service) {
  engine.Shared<ServiceSlot<T>>(key, [] { return std::make_shared<ServiceSlot<T>>(); }).service =
      std::move(service);
}

}  // namespace engine::platform_detail
