#pragma once
// The platform's file picker: a busy test, the storage permission and "pick one file", whose
// answer arrives later, on the main thread, during a frame. The engine keeps one picker; the
// default is the scripted one (headless runs and tests), the window run puts in the desktop's.
//
//   engine::FilePickerOf(engine).PickFile({"image/*"}, [](std::optional<std::string> path) {
//     if (path) Load(*path);  // none: the player cancelled
//   });
//
// Whatever picker is set is pumped once a frame, at the start of the frame (the desktop picker
// runs its toolkit's events there), so the game never waits on a dialog.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Services;

enum class StoragePermission { Denied = 0, Granted = 1, ShouldAsk = 2 };

class FilePicker {
 public:
  using PickCallback = std::function<void(std::optional<std::string> path)>;
  using PermissionCallback = std::function<void(StoragePermission)>;

  virtual ~FilePicker() = default;
  // True while a dialog of this program is open.
  virtual bool Busy() const = 0;
  // Answers through the callback, at once or during a later frame.
  virtual void RequestPermission(bool readOnly, PermissionCallback done) = 0;
  // Opens the picker for files of the given types ("image/*", "image/png", ...) and returns at
  // once; `done` is called once later, with the chosen path or none. While busy nothing opens
  // and `done` is dropped.
  virtual StoragePermission PickFile(const std::vector<std::string>& types, PickCallback done) = 0;
  // Runs once a frame on the main thread; answers are delivered from here.
  virtual void Pump() {}
};

// A picker driven by the test or the command line: each pick takes the next queued answer at the
// next pump. With nothing queued it cancels, unless holdOpen keeps it busy until an answer is
// queued (a dialog the player has not closed yet).
class ScriptedFilePicker : public FilePicker {
 public:
  bool holdOpen = false;
  StoragePermission permission = StoragePermission::Granted;

  void QueueAnswer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  int picksOpened() const { return picksOpened_; }
  const std::vector<std::string>& lastTypes() const { return lastTypes_; }

  bool Busy() const override { return static_cast<bool>(pending_); }
  void RequestPermission(bool readOnly, PermissionCallback done) override;
  StoragePermission PickFile(const std::vector<std::string>& types, PickCallback done) override;
  void Pump() override;

 private:
  PickCallback pending_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<std::string> lastTypes_;
  int picksOpened_ = 0;
};

// The engine's picker (the scripted one until another is set).
FilePicker& FilePickerOf(Services& engine);
void SetFilePicker(Services& engine, std::shared_ptr<FilePicker> picker);

}  // namespace engine
