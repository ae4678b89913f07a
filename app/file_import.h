#pragma once
// The ways a file reaches the collection browser from outside the game: --import (headless or
// window), files dropped on the window, --drop (a scripted drop), and the desktop's file picker.
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/host/fwd.h"
#include "engine/runtime/engine.h"

namespace app {

// Before the first scene load: where the user collection is kept between runs.
void SetUpUserCollection(engine::Engine& engine, const Options& options);
// Every frame of either run: the --import files once the scene has started (frame 1). Each
// prints its report line.
void ImportFiles(engine::Engine& engine, const Options& options, long frame);
// Every frame of the window run: the desktop picker on the first frame, the scripted drops of
// this frame pushed as window events, and the files the window received.
void WindowFiles(engine::Engine& engine, engine::Window& window, const engine::WindowInput& input,
                 const Options& options, long frame);

}  // namespace app
