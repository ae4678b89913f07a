/*
 * Fetches the engine's shared StudyRun, handing over the factory that makes it.
 */
#include "game/study/StudyRun.h"

#include <memory>

#include "engine/runtime/engine.h"

namespace study {

StudyRun& StudyRunOf(engine::Engine& engine) {
  return engine.Shared<StudyRun>([] { return std::make_shared<StudyRun>(); });
}

}  // namespace study
