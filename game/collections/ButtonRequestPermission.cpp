/*
 * Keeps the cover up until the picker reports that permission is granted, waiting in a task frame
 * by frame so that the game keeps running meanwhile.
 */
#include "game/collections/ButtonRequestPermission.h"

#include <memory>

#include "engine/platform/file_picker.h"
#include "engine/runtime/engine.h"
#include "engine/ui/widgets.h"

void ButtonRequestPermission::Start() {
  if (blockObj) blockObj->SetActive(true);
  if (button) button->onClick.Subscribe(*this, [this] { CheckAndRequestPermissionsAsync(); });
  CheckAndRequestPermissionsAsync();
}

void ButtonRequestPermission::CheckAndRequestPermissionsAsync() { StartTask(RequestTask()); }

engine::Task ButtonRequestPermission::RequestTask() {
  engine::FilePicker& picker = engine::FilePickerOf(scene().engine());
  // A request made while the picker is busy is dropped, and the cover stays as it is.
  if (picker.Busy()) co_return;
  struct Answer {
    bool ready = false;
    engine::StoragePermission value = engine::StoragePermission::Denied;
  };
  // The callback holds its own copy of this pointer, so an answer that comes after the task has
  // ended still has valid memory to write to.
  auto answer = std::make_shared<Answer>();
  picker.RequestPermission(false, [answer](engine::StoragePermission p) {
    answer->ready = true;
    answer->value = p;
  });
  // The answer comes at once on the desktop; elsewhere it arrives during a later frame.
  while (!answer->ready) co_await engine::NextFrame();
  if (blockObj) blockObj->SetActive(answer->value != engine::StoragePermission::Granted);
}
