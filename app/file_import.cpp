/*
 * Feeds outside files to the collection browser and prints the line each import returns. Both
 * per-frame functions match the frame number exactly, so the caller has to pass the numbers in
 * steps of one from 0.
 */
#include "app/file_import.h"

#include <cstdio>

#include "engine/host/window.h"
#include "engine/platform/desktop_file_picker.h"
#include "game/collections/ManCollectionUI.h"
#include "game/collections/UserCollectionStore.h"
#include "scene/collection_browser.h"
#include "scene/game_data.h"

namespace app {
namespace {

void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Flushed at once, so a reader on a pipe sees the line while the game still runs.
  std::fflush(stdout);
}

}  // namespace

void SetUpUserCollection(engine::Engine& engine, const Options& options) {
  scene::SetUserCollectionFolder(engine, options.userDataPath.empty()
                                             ? UserCollectionStore::DefaultFolder().string()
                                             : options.userDataPath);
}

void ImportFiles(engine::Engine& /*engine*/, const Options& options, long frame) {
  // Frame 0 has to run first, and without a collection interface the imports are passed over.
  if (frame != 1 || !ManCollectionUI::i) return;
  for (const std::string& path : options.imports) Report(ManCollectionUI::i->ImportFile(path));
}

void WindowFiles(engine::Engine& engine, engine::Window& window, const engine::WindowInput& input,
                 const Options& options, long frame) {
  if (frame == 0) engine::SetFilePicker(engine, engine::MakeDesktopFilePicker());
  // A scripted drop goes through the window, so it takes the same path as a real one.
  for (const auto& [path, at] : options.drops)
    if (at == frame) window.PushDrop(path);
  for (const std::string& path : input.droppedFiles) Report(scene::ImportDroppedFile(engine, path));
}

}  // namespace app
