#include "engine/platform/web_services.h"

#include <emscripten.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/desktop_file_picker.h"
#include "engine/platform/file_picker.h"

namespace engine {
namespace {

// Opens the page's file input for the given types (comma-separated); the page queues the chosen
// file's path, or an empty text when the player cancels.
EM_JS(void, rps_web_pick_file, (const char* accept),
      { Module.rpsWeb.pickFile(UTF8ToString(accept)); });

// The next queued path of a queue ("picked", "dropped") into `out`: its length, or -1 when the
// queue is empty. An empty text (length 0) is a cancelled pick.
EM_JS(int, rps_web_next_file, (const char* queue, char* out, int size), {
  var q = Module.rpsWeb[UTF8ToString(queue)];
  if (!q.length) return -1;
  var path = q.shift();
  stringToUTF8(path, out, size);
  return lengthBytesUTF8(path);
});

EM_JS(void, rps_web_open_tab, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });

EM_JS(void, rps_web_sync_storage, (), { Module.rpsWeb.syncStorage(); });

bool NextFile(const char* queue, std::string& path) {
  std::vector<char> buffer(4096);
  int length = rps_web_next_file(queue, buffer.data(), static_cast<int>(buffer.size()));
  if (length < 0) return false;
  path.assign(buffer.data());
  return true;
}

class WebFilePicker : public FilePicker {
 public:
  bool Busy() const override { return static_cast<bool>(pending_); }
  void RequestPermission(bool /*readOnly*/, PermissionCallback done) override {
    if (done) done(StoragePermission::Granted);  // the player chooses each file in the page
  }
  StoragePermission PickFile(const std::vector<std::string>& types, PickCallback done) override {
    if (Busy()) return StoragePermission::Granted;
    std::string accept;
    for (const std::string& t : types) accept += (accept.empty() ? "" : ",") + t;
    pending_ = done ? std::move(done) : [](std::optional<std::string>) {};
    rps_web_pick_file(accept.c_str());
    return StoragePermission::Granted;
  }
  void Pump() override {
    std::string path;
    if (!NextFile("picked", path) || !pending_) return;
    PickCallback done = std::move(pending_);
    pending_ = nullptr;
    if (path.empty())
      done(std::nullopt);
    else
      done(path);
  }

 private:
  PickCallback pending_;
};

class WebAddressOpener : public AddressOpener {
 protected:
  // Called only with addresses IsWebAddress accepted; a blocked pop-up is the browser's to say.
  bool Launch(const std::string& address) override {
    rps_web_open_tab(address.c_str());
    return true;
  }
};

}  // namespace

// In the browser the device's own picker is the page's file input.
std::shared_ptr<FilePicker> MakeDesktopFilePicker() { return std::make_shared<WebFilePicker>(); }

void InstallWebServices(Services& engine) {
  SetAddressOpener(engine, std::make_shared<WebAddressOpener>());
}

bool TakeDroppedFile(std::string& path) { return NextFile("dropped", path); }

void SyncStorage() { rps_web_sync_storage(); }

}  // namespace engine
