#include "engine/platform/file_picker.h"

#include "engine/core/service_slot.h"
#include "engine/core/services.h"
#include "engine/core/system.h"

namespace engine {
namespace {

// Pumps the engine's picker at the start of every frame, before input reaches the scene, so a
// chosen file is handled in the frame in which the dialog closed.
class FilePickerPump : public System {
 public:
  explicit FilePickerPump(Services& engine) : engine_(engine) {}
  void OnInput() override { FilePickerOf(engine_).Pump(); }

 private:
  Services& engine_;
};

void AddPump(Services& engine) {
  if (!engine.FindSystem<FilePickerPump>()) engine.AddSystem<FilePickerPump>(engine);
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

FilePicker& FilePickerOf(Services& engine) {
  return ServiceOf<FilePicker, ScriptedFilePicker>(engine, AddPump);
}

void SetFilePicker(Services& engine, std::shared_ptr<FilePicker> picker) {
  SetService(engine, std::move(picker), AddPump);
}

}  // namespace engine
