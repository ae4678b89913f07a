#include "app/game_host.h"

#include "app/file_import.h"
#include "app/scene_bridge.h"
#include "engine/core/log.h"

#include <chrono>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/rect_transform.h"
#include "game/settings/PrefSchema.h"
#include "game/simulation/ManGame.h"
#include "scene/game_scene.h"

namespace app {

std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withSoundDevice) {
  engine::EngineConfig config;
  config.seed = options.seedGiven
                    ? options.seed
                    : static_cast<std::uint64_t>(
                          std::chrono::steady_clock::now().time_since_epoch().count());
  auto engine = std::make_unique<engine::Engine>(config);
  std::filesystem::path prefs =
      options.prefsPath.empty() ? engine::FilePrefsStore::DefaultPath()
                                : std::filesystem::path(options.prefsPath);
  engine->SetPrefs(std::make_unique<engine::FilePrefsStore>(prefs, GamePrefsSchema()));
  std::unique_ptr<engine::AudioBackend> backend;
  if (withSoundDevice)
    backend = std::make_unique<engine::SdlMixerAudioBackend>();
  else
    backend = std::make_unique<engine::RecordingAudioBackend>();
  engine->SetAudio(std::make_unique<engine::Audio>(std::move(backend)));
  engine->AddSystem<SceneBridge>(*engine);
  scene::RegisterGameScene(*engine);
  SetUpUserCollection(*engine, options);
  return engine;
}

void ApplyStartSettings(const Options& options) {
  if (!ManGame::i || ManGame::i->started()) return;
  // The options take the defaults when they start, in the scene's first frame.
  if (options.count) ManGame::i->count_default = *options.count;
  if (options.area) ManGame::i->areaSize_default = *options.area;
}

std::optional<engine::Vec2> ScreenCentreOf(engine::Engine& engine, const std::string& name) {
  engine::Object* o = engine.scene().Find(name);
  auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) {
    engine::Log::Warning("app | ScreenCentreOf | no interface object named " + name);
    return std::nullopt;
  }
  return rt->ScreenRect().center();
}

}  // namespace app
