#pragma once
// The program's side of the round studies: the run's seed, history file and replay from the
// command line, the history written at exit.
#include <cstdint>

#include "app/options.h"
#include "engine/runtime/engine.h"

namespace app {

void SetUpStudy(engine::Engine& engine, const Options& options, std::uint64_t runSeed);
// Writes the history file once more at exit (also when no round ended: a header only).
bool FinishStudy(engine::Engine& engine);

}  // namespace app
