#pragma once
// The desktop's own file picker, through GTK 3's native chooser: the desktop portal's dialog
// where a portal runs, GTK's own dialog otherwise. It opens without blocking; GTK's events are
// run by Pump, once a frame, so the game keeps moving while the dialog is open and the answer
// arrives on the main thread. Storage permission is always granted on the desktop. The only
// code that includes GTK.
#include <memory>

#include "engine/platform/file_picker.h"

namespace engine {

std::shared_ptr<FilePicker> MakeDesktopFilePicker();

}  // namespace engine
