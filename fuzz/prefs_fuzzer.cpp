// Feeds arbitrary bytes to the preferences parser and to the store as its file: neither may crash
// or hang, text the parser accepts must come back the same after being written out, and whatever
// the store writes must read back as the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/prefs_parse.h"
#include "engine/prefs/prefs_store.h"

namespace {

// A few keys of each kind, as the game declares its own.
const engine::PrefsSchema& Schema() {
  static const engine::PrefsSchema schema{{{"sim", engine::PrefsSchema::Kind::Counter},
                                           {"winRock", engine::PrefsSchema::Kind::Counter},
                                           {"fpsBool", engine::PrefsSchema::Kind::Int},
                                           {"colorBG", engine::PrefsSchema::Kind::String}}};
  return schema;
}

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
    // Removed at exit; the path is kept apart from this static, which is destroyed first.
    static const std::string* const removeAtExit = new std::string(dir.string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*removeAtExit, ignored);
    });
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::PrefsParse parsed = engine::ParsePrefsText(text, Schema());
  if (parsed.parsed) {
    engine::PrefsParse again =
        engine::ParsePrefsText(engine::DumpPrefsText(parsed.values, parsed.kept), Schema());
    if (!again.parsed || again.values != parsed.values || again.kept != parsed.kept) std::abort();
  }

  const auto& folder = Folder();
  const auto path = folder / "prefs.json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    engine::FilePrefsStore store(path, Schema());
    for (const auto& [key, value] : store.values()) {
      (void)store.GetInt(key);
      (void)store.GetString(key);
    }
    // One more round, as the game counts them (a counter at its largest stays there).
    const std::int32_t rounds = store.GetInt("sim");
    store.SetInt("sim", rounds < std::numeric_limits<std::int32_t>::max() ? rounds + 1 : rounds);
    store.SetString("text", "fuzz");
    if (store.writable() && store.Save()) {
      engine::FilePrefsStore again(path, Schema());
      if (again.values() != store.values()) std::abort();
    }
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
