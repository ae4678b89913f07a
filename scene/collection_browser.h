#pragma once
// The collection browser panel and the pieces around it: the top bar's button that opens it, the
// dots that mark the current collection, the flying copies' manager, and the way in for files
// dropped on the window.
#include <string>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace scene {

struct GameData;

// Builds the browser under the canvas; `topBar` gets the opening button and the dot row.
void BuildCollectionBrowser(engine::Scene& s, engine::Object& canvas, engine::Object& topBar,
                            GameData& d);
// Opens the browser (when closed) and loads the file into it as if picked. Returns the report
// line (the new tile and the memory text, or the player's message).
std::string ImportDroppedFile(engine::Engine& engine, const std::string& path);

}  // namespace scene
