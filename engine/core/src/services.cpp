/*
 * Tracks the current instance in a global; each new one saves its predecessor and restores it when
 * destroyed, so lifetimes must nest.
 */
#include "engine/core/services.h"

#include <cassert>

namespace engine {
namespace {
Services* gCurrent = nullptr;
}

Services::Services() : previous_(gCurrent) { gCurrent = this; }

Services::~Services() { gCurrent = previous_; }

Services& Services::Current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Services* Services::TryCurrent() { return gCurrent; }

}  // namespace engine
