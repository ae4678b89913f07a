// Feeds arbitrary bytes to the preferences store as its file: loading must never crash or hang,
// and whatever the store then writes must read back as the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // Memory-backed when there is such a folder: every save flushes to disk.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto dir = base / ("rps-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = Folder();
  const auto path = folder / "prefs.json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    engine::FilePrefsStore store(path);
    for (const auto& [key, value] : store.values()) {
      (void)store.GetInt(key);
      (void)store.GetString(key);
    }
    store.SetInt("sim", store.GetInt("sim") + 1);
    store.SetString("text", "fuzz");
    if (store.writable() && store.Save()) {
      engine::FilePrefsStore again(path);
      if (again.values() != store.values()) std::abort();
    }
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
