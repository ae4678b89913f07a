#include "engine/platform/desktop_file_picker.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// The formats the picker offers for "image/*" and "image/<kind>" requests.
struct Format {
  const char* mime;
  const char* pattern;
};
constexpr Format kImageFormats[] = {
    {"image/png", "*.png"},   {"image/jpeg", "*.jpg"}, {"image/jpeg", "*.jpeg"},
    {"image/webp", "*.webp"}, {"image/gif", "*.gif"},  {"image/bmp", "*.bmp"},
    {"image/x-tga", "*.tga"},
};

// Patterns match both cases: portals and GTK compare them as written.
void AddPattern(GtkFileFilter* filter, const std::string& pattern) {
  std::string upper = pattern;
  for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
  gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_filter_add_pattern(filter, upper.c_str());
}

class DesktopFilePicker : public FilePicker {
 public:
  ~DesktopFilePicker() override {
    if (dialog_) g_object_unref(dialog_);
  }

  // Busy from the opening until the answer has been handed on.
  bool Busy() const override { return static_cast<bool>(done_); }

  void RequestPermission(bool /*readOnly*/, PermissionCallback done) override {
    if (done) done(StoragePermission::Granted);
  }

  StoragePermission PickFile(const std::vector<std::string>& types, PickCallback done) override {
    if (Busy()) return StoragePermission::Granted;
    done_ = done ? std::move(done) : [](std::optional<std::string>) {};
    if (!Initialise()) {
      // No toolkit: the pick ends as cancelled at the next pump.
      finished_ = true;
      return StoragePermission::Granted;
    }
    dialog_ = gtk_file_chooser_native_new("Choose a picture", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
                                          "_Open", "_Cancel");
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Pictures (PNG, JPEG, WebP, GIF, BMP, TGA)");
    for (const std::string& type : types) {
      for (const Format& f : kImageFormats) {
        if (type == "image/*" || type == f.mime) {
          gtk_file_filter_add_mime_type(filter, f.mime);
          AddPattern(filter, f.pattern);
        }
      }
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog_), filter);  // the chooser takes it
    g_signal_connect(dialog_, "response", G_CALLBACK(&DesktopFilePicker::OnResponse), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog_));
    return StoragePermission::Granted;
  }

  void Pump() override {
    if (initialised_) {
      // A bounded number of iterations, so a flood of toolkit events cannot hold a frame.
      for (int k = 0; k < 64 && gtk_events_pending(); ++k) gtk_main_iteration_do(FALSE);
    }
    if (!finished_) return;
    finished_ = false;
    if (dialog_) {
      g_object_unref(dialog_);
      dialog_ = nullptr;
    }
    PickCallback done = std::move(done_);
    done_ = nullptr;
    std::optional<std::string> path = std::move(path_);
    path_.reset();
    if (done) done(std::move(path));
  }

 private:
  bool Initialise() {
    if (!triedInit_) {
      triedInit_ = true;
      initialised_ = gtk_init_check(nullptr, nullptr);
      if (!initialised_) Log::Error("file picker | GTK cannot start: no picker is available");
    }
    return initialised_;
  }

  // Runs inside gtk_main_iteration_do, on the main thread; the answer is handed on after the
  // toolkit's loop has returned.
  static void OnResponse(GtkNativeDialog* dialog, gint response, gpointer self) {
    auto* picker = static_cast<DesktopFilePicker*>(self);
    if (response == GTK_RESPONSE_ACCEPT) {
      if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
        picker->path_ = std::string(name);
        g_free(name);
      }
    }
    picker->finished_ = true;
  }

  GtkFileChooserNative* dialog_ = nullptr;
  PickCallback done_;
  std::optional<std::string> path_;
  bool finished_ = false;
  bool triedInit_ = false;
  bool initialised_ = false;
};

}  // namespace

std::shared_ptr<FilePicker> MakeDesktopFilePicker() {
  return std::make_shared<DesktopFilePicker>();
}

}  // namespace engine
