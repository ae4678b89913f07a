/*
 * Builds the game scene in code: a camera, one "Managers" object that carries the round, arena,
 * collection and audio components, and templates from which elements can be made.
 * RegisterGameScene hands the engine a callback; when it runs, it fetches the shared GameData,
 * fills the arena from it, then passes the same scene and data on to the interface, platform and
 * language builders. Components receive raw pointers into GameData rather than copies, so that
 * data has to outlive the scene. Tuning numbers come mostly from scene_values.h.
 */
#include "scene/game_scene.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/easing.h"
#include "game/Holder.h"
#include "game/audio/BackgroundMusic.h"
#include "game/audio/ManAudio.h"
#include "game/collections/Collection.h"
#include "game/collections/ManCollection.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ManBackground.h"
#include "game/simulation/Cam.h"
#include "game/simulation/DragAndDrop.h"
#include "game/simulation/Element.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManTime.h"
#include "game/simulation/ManWin.h"
#include "game/simulation/TEST.h"
#include "game/store/ManLiaderboard.h"
#include "scene/RememberCollection.h"
#include "scene/game_data.h"
#include "scene/game_languages.h"
#include "scene/game_parts.h"
#include "scene/scene_values.h"
#include "scene/study_interface.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
namespace v = values;

// Every element appears and goes the same way.
const AnimSettings& ElementAnim() {
  // Filled in once, on the first call, and kept until the program ends, so the returned reference
  // stays valid across scene loads and all element templates share one set of values.
  static const AnimSettings settings = [] {
    AnimSettings s;
    s.unscaledTime = false;
    s.instantScale = {0, 0, 0};
    s.startScale = {v::elementWorldSize, v::elementWorldSize, 1};
    s.startDur = 0.35f;
    s.startEase = engine::Ease::OutBack;
    // The end scale is larger than the resting one: 0.75 * 1.4 = 1.05.
    s.endScale = {v::elementWorldSize * 1.4f, v::elementWorldSize * 1.4f, 1};
    s.endDur = 0.3f;
    return s;
  }();
  return settings;
}

// The lambda holds a reference to `kind`, not a copy, so the ElementType must live as long as the
// template does. Each object built from it points at that same ElementType.
engine::Template ElementTemplate(ElementType& kind) {
  return {kind.name, [&kind](Object& root) {
            auto& element = root.AddComponent<Element>();
            element.type = &kind;
            element.searchDelay = v::searchDelay;
            element.forceSpeed = v::forceSpeed;
            root.AddComponent<Holder>();
            root.AddComponent<DragAndDrop>();  // the player may pick an element up and move it
            auto& sr = root.AddComponent<engine::SpriteRenderer>();
            sr.sortingOrder = 1;
            auto& rb = root.AddComponent<engine::Rigidbody2D>();
            rb.mass = v::bodyMass;
            rb.linearDrag = v::bodyDrag;
            auto& trigger = root.AddComponent<engine::CircleCollider2D>();
            trigger.radius = v::triggerRadius;
            trigger.ignoreSameTag = true;  // two of one kind never convert
            root.AddComponent<Anim>().Share(ElementAnim());
          }};
}

void BuildArena(Scene& s, GameData& d) {
  Object& camObj = s.CreateObject("Main Camera");
  camObj.transform().SetPosition(v::cameraPosition);
  auto& camera = camObj.AddComponent<engine::Camera>();
  // The half-height of 8 gives a view 16 world units high. The same default goes to ManGame and
  // ManElement below, so the camera and the arena start out agreeing on the size.
  camera.orthographicSize = static_cast<float>(v::areaSizeDefault);
  camera.backgroundColor = v::cameraClear;
  auto& cam = camObj.AddComponent<Cam>();
  cam.cam = camera;
  cam.camTr = camObj.transform();

  Object& managers = s.CreateObject("Managers");
  auto& game = managers.AddComponent<ManGame>();
  game.round = v::roundStart;
  // ManGame gets defaults for five options but live values for only three of them: turning mode,
  // Japanese mode and speed. The live count and area size are set on ManElement, so a new default
  // has to reach both components.
  game.turningMode_default = v::turningModeDefault;
  game.japaneseMode_default = v::japaneseModeDefault;
  game.turningMode = v::turningModeDefault;
  game.japaneseMode = v::japaneseModeDefault;
  game.count_default = v::countDefault;
  game.areaSize_default = v::areaSizeDefault;
  game.speed_default = v::speedDefault;
  game.speed = v::speedDefault;

  auto& arena = managers.AddComponent<ManElement>();
  arena.elementPrefabList = {ElementTemplate(*d.rock), ElementTemplate(*d.paper),
                             ElementTemplate(*d.scissors)};
  // These are the very objects the templates above refer to, so an element's type can be matched
  // by pointer.
  arena.rockType = d.rock.get();
  arena.paperType = d.paper.get();
  arena.scissorsType = d.scissors.get();
  arena.generationOffcet = v::generationOffcet;
  arena.startDelay = v::startDelay;
  arena.areaSize = v::areaSizeDefault;
  arena.count = v::countDefault;

  auto& win = managers.AddComponent<ManWin>();
  win.endBoostTimeScale = v::endBoostTimeScale;
  win.winDelay = v::winDelay;

  auto& time = managers.AddComponent<ManTime>();
  time.level = v::pauseLevel;
  time.oldScaleTime = v::pauseOldScaleTime;

  managers.AddComponent<TEST>().testElementCount = v::testElementCount;
  managers.AddComponent<ManLiaderboard>();

  auto& collections = managers.AddComponent<ManCollection>();
  collections.typeList = {d.rock.get(), d.paper.get(), d.scissors.get()};
  for (auto& c : d.collections) collections.collectionList.push_back(c.get());
  // The user's collection goes last: after three built-in ones it would sit at index 3.
  collections.collectionList.push_back(d.userCollection.get());
  // front() needs at least one built-in collection; on an empty list the behaviour is undefined.
  collections.currentCollection = d.collections.front().get();
  collections.userCollection = d.userCollection.get();
  collections.defaultUserCollectionSprite = d.userPlaceholder;

  managers.AddComponent<RememberCollection>();

  auto& background = managers.AddComponent<ManBackground>();
  background.backgroundColorList = BackgroundColours();

  auto& audio = managers.AddComponent<ManAudio>();
  engine::Audio& service = s.engine().audio();
  // Music and effects each get their own pair of snapshots, so one group can be silenced while the
  // other plays on. The sources created below join the same two groups.
  audio.musicNormalSnapshot =
      service.Mixer().AddSnapshot(engine::AudioGroup::Music, "Normal", 0.55f);
  audio.musicMutedSnapshot = service.Mixer().AddSnapshot(engine::AudioGroup::Music, "Muted", 0);
  audio.effectsNormalSnapshot =
      service.Mixer().AddSnapshot(engine::AudioGroup::Effects, "Normal", 0.8f);
  audio.effectsMutedSnapshot = service.Mixer().AddSnapshot(engine::AudioGroup::Effects, "Muted", 0);
  audio.effectsAudioSource = service.CreateSource(engine::AudioGroup::Effects);
  audio.tapClip = d.sounds.tap;
  audio.changeVolumDur = 0.5f;

  auto& music = managers.AddComponent<BackgroundMusic>();
  music.delay = 2.0f;
  music.delayCheckClipEnd = 0.5f;
  music.audioSource = service.CreateSource(engine::AudioGroup::Music);
  music.Clips = d.sounds.music;
}

}  // namespace

void RegisterGameScene(engine::Engine& engine) {
  engine.RegisterScene(kGameSceneIndex, [&engine](Scene& s) {
    GameData& d = SharedGameData(engine);
    // The arena comes first because it creates "Managers", which BuildLanguages looks up by name;
    // without that object it returns silently, leaving no language button and no translated
    // labels.
    BuildArena(s, d);
    BuildInterface(s, d);
    BuildStudyInterface(s, d);
    BuildStoreAndPlatform(s, d);
    BuildLanguages(s);
  });
}

}  // namespace scene
