#include "engine/platform/file_picker.h"

#include "engine/core/engine.h"
#include "engine/core/system.h"

namespace engine {
namespace {

struct PickerSlot {
  std::shared_ptr<FilePicker> picker;
};

// Pumps the engine's picker at the start of every frame, before input reaches the scene, so a
// chosen file is handled in the frame in which the dialog closed.
class FilePickerPump : public System {
 public:
  explicit FilePickerPump(Engine& engine) : engine_(engine) {}
  void OnInput() override { FilePickerOf(engine_).Pump(); }

 private:
  Engine& engine_;
};

PickerSlot& SlotOf(Engine& engine) {
  return engine.Shared<PickerSlot>("engine.platform.filePicker", [&engine] {
    if (!engine.FindSystem<FilePickerPump>()) engine.AddSystem<FilePickerPump>(engine);
    return std::make_shared<PickerSlot>();
  });
}

}  // namespace

void ScriptedFilePicker::RequestPermission(bool /*readOnly*/, PermissionCallback done) {
  if (done) done(permission);
}

StoragePermission ScriptedFilePicker::PickFile(const std::vector<std::string>& types,
                                               PickCallback done) {
  if (Busy()) return permission;
  lastTypes_ = types;
  ++picksOpened_;
  pending_ = done ? std::move(done) : [](std::optional<std::string>) {};
  return permission;
}

void ScriptedFilePicker::Pump() {
  if (!pending_) return;
  if (answers_.empty() && holdOpen) return;
  std::optional<std::string> answer;
  if (!answers_.empty()) {
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  // Not busy any more when the answer arrives: the callback may open the next pick.
  PickCallback done = std::move(pending_);
  pending_ = nullptr;
  done(std::move(answer));
}

FilePicker& FilePickerOf(Engine& engine) {
  PickerSlot& slot = SlotOf(engine);
  if (!slot.picker) slot.picker = std::make_shared<ScriptedFilePicker>();
  return *slot.picker;
}

void SetFilePicker(Engine& engine, std::shared_ptr<FilePicker> picker) {
  SlotOf(engine).picker = std::move(picker);
}

}  // namespace engine
