#pragma once
// Asks the file picker for storage permission when it starts and whenever its button is tapped,
// and hides the cover over the image loading controls once permission is granted.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/ui/fwd.h"

class ButtonRequestPermission : public engine::Component {
 public:
  engine::Ref<engine::Object> blockObj;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::UiImage> img;  // wired in the scene only

  void Start() override;
  // Runs on its own: the caller does not wait for the answer.
  void CheckAndRequestPermissionsAsync();

 private:
  engine::Task RequestTask();
};
