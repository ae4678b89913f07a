#include "app/game_host.h"

#include <chrono>
#include <filesystem>

#include "app/file_import.h"
#include "app/platform_setup.h"
#include "app/scene_bridge.h"
#include "app/study_host.h"
#include "engine/audio/audio.h"
#include "engine/audio/device_audio.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/record/audio_tap.h"
#include "engine/record/recorder.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "game/localisation/ManTranslate.h"
#include "game/settings/ManOption.h"
#include "game/settings/PrefSchema.h"
#include "game/settings/ToggleSlider.h"
#include "game/simulation/ManGame.h"
#include "scene/game_scene.h"

namespace app {

std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withSoundDevice) {
  engine::EngineConfig config;
  config.seed =
      options.seedGiven
          ? options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  auto engine = std::make_unique<engine::Engine>(config);
  std::filesystem::path prefs = options.prefsPath.empty()
                                    ? engine::FilePrefsStore::DefaultPath()
                                    : std::filesystem::path(options.prefsPath);
  if (options.prefsInMemory)
    engine->SetPrefs(std::make_unique<engine::MemoryPrefsStore>());
  else
    engine->SetPrefs(std::make_unique<engine::FilePrefsStore>(prefs, GamePrefsSchema()));
  // The scene's language manager takes a stored choice at its creation and stores it again.
  if (!options.language.empty())
    engine->prefs().SetString(ManTranslate::kLanguagePrefsDefault, options.language);
  std::unique_ptr<engine::AudioBackend> backend;
  if (withSoundDevice)
    backend = engine::MakeDeviceAudioBackend();
  else
    backend = std::make_unique<engine::RecordingAudioBackend>();
  // A run that can record mixes its sound a second time for the video: the window always (V
  // starts a recording at any time), headless with --record.
  const bool canRecord = engine::RecordFormatAvailable(engine::RecordFormat::Gif);
  if ((withSoundDevice && canRecord) || !options.recordPath.empty())
    backend = std::make_unique<engine::AudioTap>(std::move(backend));
  engine->SetAudio(std::make_unique<engine::Audio>(std::move(backend)));
  // Debug lines are kept only when they are drawn: from the start, as a headless screenshot at
  // the end shows the lines of the last frames.
  engine->debugLines().SetKept(options.debugLines);
  SetUpPlatform(*engine, withSoundDevice);
  engine->AddSystem<SceneBridge>(*engine);
  scene::RegisterGameScene(*engine);
  SetUpUserCollection(*engine, options);
  SetUpStudy(*engine, options, config.seed);
  return engine;
}

void ApplyStartSettings(const Options& options) {
  if (!ManGame::i || ManGame::i->started()) return;
  // The options take the defaults when they start, in the scene's first frame.
  if (options.count) ManGame::i->count_default = *options.count;
  if (options.area) ManGame::i->areaSize_default = *options.area;
  if (options.speed) ManGame::i->speed_default = *options.speed;
  // A mode given on the command line is this run's: its switch shows it and neither takes nor
  // overwrites the player's stored choice.
  const auto mode = [](bool on, bool& now, bool& byDefault, ToggleSlider* toggle) {
    now = byDefault = on;
    if (toggle) toggle->save = false;
  };
  ManOption* o = ManOption::i.get();
  if (options.turning)
    mode(*options.turning, ManGame::i->turningMode, ManGame::i->turningMode_default,
         o ? o->turningModeToggleSlider.get() : nullptr);
  if (options.extra)
    mode(*options.extra, ManGame::i->japaneseMode, ManGame::i->japaneseMode_default,
         o ? o->japaneseModeToggleSlider.get() : nullptr);
}

void PlayScriptedClicks(engine::Engine& engine, const Options& options, long frame) {
  for (const auto& [name, at] : options.clicks)
    if (at == frame)
      if (auto p = ScreenCentreOf(engine, name)) {
        // Press and release both arrive before the next game frame, at the same point, so the tap
        // is a click without any drag.
        engine::PointerOf(engine).Press(*p);
        engine::PointerOf(engine).Release(*p);
      }
}

void ApplyScriptedScrolls(engine::Engine& engine, const Options& options, long frame) {
  for (const auto& [name, at] : options.scrolls)
    if (at == frame)
      if (auto p = ScreenCentreOf(engine, name)) {
        engine::PointerInput& pointer = engine::PointerOf(engine);
        // Scroll takes an amount but no position, so the pointer has to be over the object first.
        pointer.Move(*p);
        pointer.Scroll({0, -1000});
      }
}

std::optional<engine::Vec2> ScreenCentreOf(engine::Engine& engine, const std::string& name) {
  engine::Object* o = engine.scene().Find(name);
  auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  // A missing object and one without a RectTransform end the same way: a warning and no point, so
  // the caller skips that tap or scroll and the run goes on.
  if (!rt) {
    engine::Log::Warning("app | ScreenCentreOf | no interface object named " + name);
    return std::nullopt;
  }
  return rt->ScreenRect().center();
}

}  // namespace app
