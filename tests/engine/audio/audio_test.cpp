#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/core/log.h"
#include "scene/sounds.h"
#include "tests/support/scoped_env.h"

namespace {

using engine::AudioEvent;
using engine::AudioGroup;

// A clip of exactly `seconds` (whole samples at 44100 Hz).
engine::AudioClipPtr Tone(const std::string& name, float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * engine::AudioClip::kSampleRate), 0.25f);
  return engine::MakeAudioClip(name, std::move(s));
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    rec = backend.get();
    audio = std::make_unique<engine::Audio>(std::move(backend));
    for (AudioGroup g : {AudioGroup::Music, AudioGroup::Effects}) {
      audio->Mixer().AddSnapshot(g, "Normal", 0.8f);
      audio->Mixer().AddSnapshot(g, "Muted", 0.0f);
    }
    music = audio->CreateSource(AudioGroup::Music);
    effects = audio->CreateSource(AudioGroup::Effects);
  }

  // Frames of 1/60 s, as the engine runs them.
  void Run(float seconds) {
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) audio->Update(1.0f / 60);
  }

  float VoiceLevel(const std::string& clip) const {
    for (const auto& v : rec->Voices()) {
      if (v.clip == clip) return v.level;
    }
    return -1;
  }

  engine::RecordingAudioBackend* rec = nullptr;
  std::unique_ptr<engine::Audio> audio;
  std::shared_ptr<engine::AudioSource> music;
  std::shared_ptr<engine::AudioSource> effects;
};

TEST_F(AudioTest, TransitionReachesItsLevelAfterTheGivenSecondsAndTouchesOnlyItsGroup) {
  engine::AudioMixer& mixer = audio->Mixer();
  music->SetClip(Tone("song", 10));
  music->Play();
  effects->PlayOneShot(Tone("hit", 10));

  ASSERT_TRUE(mixer.TransitionTo(AudioGroup::Music, "Muted", 1.0f));
  Run(0.5f);
  EXPECT_NEAR(mixer.Level(AudioGroup::Music), 0.5f, 1e-4);
  EXPECT_TRUE(mixer.IsTransitioning(AudioGroup::Music));
  Run(0.5f);
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), 0.0f);
  EXPECT_FALSE(mixer.IsTransitioning(AudioGroup::Music));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Effects), 1.0f);

  // The levels reach the voices; a muted group keeps playing silently.
  EXPECT_FLOAT_EQ(VoiceLevel("song"), 0.0f);
  EXPECT_FLOAT_EQ(VoiceLevel("hit"), 1.0f);
  EXPECT_TRUE(music->IsPlaying());

  // A new transition starts from where the level is now.
  mixer.TransitionTo(engine::AudioSnapshot{AudioGroup::Music, "Normal"}, 2.0f);
  Run(1.0f);
  EXPECT_NEAR(mixer.Level(AudioGroup::Music), 0.4f, 1e-4);
  mixer.TransitionTo(AudioGroup::Music, "Muted", 1.0f);
  Run(0.5f);
  EXPECT_NEAR(mixer.Level(AudioGroup::Music), 0.2f, 1e-4);
}

TEST_F(AudioTest, TransitionOfZeroSecondsIsImmediateAndUnknownSnapshotChangesNothing) {
  engine::AudioMixer& mixer = audio->Mixer();
  EXPECT_TRUE(mixer.TransitionTo(AudioGroup::Effects, "Muted", 0));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Effects), 0.0f);

  engine::LogCapture log;
  EXPECT_FALSE(mixer.TransitionTo(AudioGroup::Effects, "Loud", 1));
  EXPECT_FALSE(mixer.TransitionTo(AudioGroup::Music, "muted", 1));  // names are exact
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Effects), 0.0f);
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), 1.0f);
  EXPECT_EQ(log.Count("no snapshot"), 2);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
  auto knock = Tone("knock", 0.3f);
  auto snip = Tone("snip", 0.2f);
  music->SetClip(Tone("song", 5));
  music->Play();
  effects->PlayOneShot(knock);
  Run(0.1f);
  effects->PlayOneShot(knock);
  effects->PlayOneShot(snip);
  music->PlayOneShot(snip);

  EXPECT_EQ(effects->ActiveOneShots(), 3);
  EXPECT_EQ(rec->Voices().size(), 5u);
  EXPECT_EQ(rec->Count(AudioEvent::Kind::Stop), 0);
  EXPECT_TRUE(music->IsPlaying());

  // Each ends on its own clock: the first knock at 0.3 s, the later ones 0.1 s after.
  Run(0.2f);
  EXPECT_EQ(effects->ActiveOneShots(), 1);
  Run(0.1f);
  EXPECT_EQ(effects->ActiveOneShots(), 0);
  EXPECT_FALSE(effects->IsPlaying());
  EXPECT_EQ(rec->Count(AudioEvent::Kind::End, "knock"), 2);
}

TEST_F(AudioTest, IsPlayingEndsAfterTheClipLengthUnlessItLoops) {
  music->SetClip(Tone("song", 0.5f));
  music->Play();
  Run(0.25f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->Time(), 0.25f, 1e-3);
  Run(0.25f);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Time(), 0.0f);
  EXPECT_EQ(rec->Count(AudioEvent::Kind::End, "song"), 1);

  music->SetLoop(true);
  music->Play();
  Run(1.6f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->Time(), 0.1f, 1e-3);

  // Play while playing restarts: the old voice is stopped, not left sounding.
  music->Play();
  EXPECT_EQ(rec->Voices().size(), 1u);
  EXPECT_EQ(rec->Count(AudioEvent::Kind::Stop, "song"), 1);
}

TEST_F(AudioTest, PausedTimeDoesNotCountTowardsTheEnd) {
  music->SetClip(Tone("song", 0.5f));
  music->Play();
  effects->PlayOneShot(Tone("hit", 0.5f));
  Run(0.2f);
  music->Pause();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(music->IsPaused());
  EXPECT_TRUE(effects->IsPlaying());  // pausing one source leaves the others alone

  Run(1.0f);
  music->UnPause();
  EXPECT_TRUE(music->IsPlaying());
  Run(0.2f);
  EXPECT_TRUE(music->IsPlaying());
  Run(0.1f);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(music->IsPaused());

  EXPECT_EQ(rec->Count(AudioEvent::Kind::Pause, "song"), 1);
  EXPECT_EQ(rec->Count(AudioEvent::Kind::Resume, "song"), 1);
  EXPECT_EQ(rec->Count(AudioEvent::Kind::Pause, "hit"), 0);
}

TEST_F(AudioTest, RecordingBackendKeepsClipGroupAndEffectiveLevel) {
  audio->Mixer().TransitionTo(AudioGroup::Music, "Normal", 0);
  music->SetVolume(0.5f);
  music->SetClip(Tone("song", 1));
  music->Play();
  effects->PlayOneShot(Tone("tap", 0.05f), 0.5f);
  effects->PlayOneShot(nullptr);  // an empty clip is ignored
  music->Stop();

  const auto& events = rec->Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(events[0].clip, "song");
  EXPECT_EQ(events[0].group, AudioGroup::Music);
  EXPECT_FLOAT_EQ(events[0].level, 0.4f);  // group 0.8 x volume 0.5
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::PlayOneShot);
  EXPECT_EQ(events[1].group, AudioGroup::Effects);
  EXPECT_FLOAT_EQ(events[1].level, 0.5f);
  EXPECT_EQ(events[2].kind, AudioEvent::Kind::Stop);
  EXPECT_FALSE(music->IsPlaying());

  // A source without a clip plays nothing.
  auto idle = audio->CreateSource(AudioGroup::Effects);
  idle->Play();
  EXPECT_FALSE(idle->IsPlaying());
  EXPECT_EQ(rec->Events().size(), 3u);
}

// Many overlapping voices, as a crowd's conversions start them: asked about in any order, a
// stopped one is gone at once, the ones that end say so in start order, and the rest go on.
TEST(RecordingAudioBackend, KeepsManyVoicesApartWhateverTheOrderOfTheQuestions) {
  engine::RecordingAudioBackend rec;
  auto shortClip = Tone("short", 0.1f), longClip = Tone("long", 1);
  std::vector<engine::VoiceId> ids;
  for (int k = 0; k < 40; ++k)
    ids.push_back(
        rec.Start({k % 3 == 0 ? longClip : shortClip, AudioGroup::Effects, k == 7, true, 1}));
  std::set<engine::VoiceId> stopped{ids[1], ids[2], ids[20], ids[39]};
  for (auto it = stopped.rbegin(); it != stopped.rend(); ++it) rec.Stop(*it);
  rec.Pause(ids[4]);  // a short one, paused: it does not end
  rec.Stop(ids[1]);   // twice: nothing more
  rec.SetGain(ids[20], 0.5f);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = ids.size(); k-- > 0;)  // backwards, then forwards below
      EXPECT_EQ(rec.IsActive(ids[k]), !stopped.count(ids[k])) << k;
  EXPECT_FALSE(rec.IsActive(0));
  EXPECT_FALSE(rec.IsActive(ids.back() + 1));

  rec.ClearEvents();
  for (int f = 0; f < 12; ++f) rec.Update(1.0f / 60);
  std::vector<engine::VoiceId> ended, expected;
  for (const AudioEvent& e : rec.Events()) {
    EXPECT_EQ(e.kind, AudioEvent::Kind::End);
    ended.push_back(e.voice);
  }
  std::vector<engine::VoiceId> active;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    bool ends = k % 3 != 0 && k != 7 && k != 4;  // short, not looping, not paused
    if (stopped.count(ids[k])) continue;
    (ends ? expected : active).push_back(ids[k]);
    EXPECT_EQ(rec.IsActive(ids[k]), !ends) << k;
  }
  EXPECT_EQ(ended, expected);
  std::vector<engine::VoiceId> listed;
  for (const auto& v : rec.Voices()) listed.push_back(v.id);
  EXPECT_EQ(listed, active);
}

// The back end counts time per batch of voices and looks at a batch only when its shortest clip
// may be over. Through random starts (three lengths, some looping), pauses, resumes, stops, gain
// changes and updates of several lengths (and of none), it must say what a plain model that
// counts every voice's time on its own says: the same events, active voices and times.
TEST(RecordingAudioBackend, CountsTimeAsIfEveryVoiceCountedItsOwn) {
  struct ModelVoice {
    engine::VoiceId id;
    std::string clip;
    float length, level;
    bool loop, paused = false;
    double elapsed = 0;
  };
  engine::RecordingAudioBackend rec;
  std::vector<ModelVoice> model;  // active voices in start order
  std::vector<AudioEvent> expected;
  double now = 0;
  const engine::AudioClipPtr clips[] = {Tone("a", 0.05f), Tone("b", 0.1f), Tone("c", 0.3f)};
  std::srand(5);
  auto pick = [](std::size_t n) { return static_cast<std::size_t>(std::rand()) % n; };
  auto note = [&](AudioEvent::Kind kind, const ModelVoice& v) {
    expected.push_back({kind, v.id, v.clip, AudioGroup::Effects, v.level, v.loop, now});
  };
  for (int step = 0; step < 3000; ++step) {
    const std::size_t roll = pick(100);
    if (roll < 40) {
      const auto& clip = clips[pick(3)];
      const bool loop = pick(10) == 0;
      engine::VoiceId id = rec.Start({clip, AudioGroup::Effects, loop, !loop, 0.5f});
      model.push_back({id, clip->Name(), clip->Length(), 0.5f, loop});
      note(loop ? AudioEvent::Kind::Play : AudioEvent::Kind::PlayOneShot, model.back());
    } else if (roll < 70) {
      const float dt = std::array<float, 4>{1.0f / 60, 1.0f / 30, 0.0f, 0.013f}[pick(4)];
      rec.Update(dt);
      if (dt > 0) {
        now += dt;
        std::erase_if(model, [&](ModelVoice& v) {
          if (!v.paused) v.elapsed += dt;
          if (v.loop || v.elapsed + 1e-6 < v.length) return false;
          note(AudioEvent::Kind::End, v);
          return true;
        });
      }
    } else if (!model.empty()) {
      const std::size_t k = pick(model.size());
      ModelVoice& v = model[k];
      if (roll < 78) {
        rec.Pause(v.id);
        if (!v.paused) note(AudioEvent::Kind::Pause, v);
        v.paused = true;
      } else if (roll < 86) {
        rec.Resume(v.id);
        if (v.paused) note(AudioEvent::Kind::Resume, v);
        v.paused = false;
      } else if (roll < 93) {
        rec.SetGain(v.id, v.level = 0.25f * static_cast<float>(pick(5)));
      } else {
        rec.Stop(v.id);
        note(AudioEvent::Kind::Stop, v);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    const auto voices = rec.Voices();
    ASSERT_EQ(voices.size(), model.size()) << step;
    for (std::size_t k = 0; k < model.size(); ++k) {
      ASSERT_EQ(voices[k].id, model[k].id) << step;
      ASSERT_EQ(voices[k].clip, model[k].clip) << step;
      ASSERT_EQ(voices[k].elapsed, model[k].elapsed) << step << " voice " << k;
      ASSERT_EQ(voices[k].paused, model[k].paused) << step;
      ASSERT_EQ(voices[k].level, model[k].level) << step;
      ASSERT_TRUE(rec.IsActive(model[k].id)) << step;
    }
  }
  const auto& events = rec.Events();
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const AudioEvent &got = events[k], &want = expected[k];
    ASSERT_EQ(got.kind, want.kind) << k;
    ASSERT_EQ(got.voice, want.voice) << k;
    ASSERT_EQ(got.clip, want.clip) << k;
    ASSERT_EQ(got.level, want.level) << k;
    ASSERT_EQ(got.loop, want.loop) << k;
    ASSERT_EQ(got.time, want.time) << k;
  }
}

// Past its limit the record keeps the newest events, oldest first, and counts the ones it let go;
// cleared, it starts again from nothing.
TEST(RecordingAudioBackend, KeepsTheNewestEventsInOrderPastItsLimit) {
  engine::RecordingAudioBackend rec;
  auto clip = Tone("tick", 0.1f);
  constexpr std::size_t kLimit = engine::RecordingAudioBackend::kMaxEvents, kOver = 5;
  std::vector<engine::VoiceId> ids;
  for (std::size_t k = 0; k < kLimit + kOver; ++k)
    ids.push_back(rec.Start({clip, AudioGroup::Effects, false, true, 1}));
  ASSERT_EQ(rec.Events().size(), kLimit);
  EXPECT_EQ(rec.DroppedEvents(), kOver);
  std::size_t k = kOver;
  for (const AudioEvent& e : rec.Events()) ASSERT_EQ(e.voice, ids[k++]);
  EXPECT_EQ(rec.Events().back().voice, ids.back());

  rec.ClearEvents();
  rec.Stop(ids[7]);
  rec.Stop(ids[3]);
  ASSERT_EQ(rec.Events().size(), 2u);
  EXPECT_EQ(rec.Events()[0].voice, ids[7]);
  EXPECT_EQ(rec.Events()[1].kind, AudioEvent::Kind::Stop);
  EXPECT_EQ(rec.Count(AudioEvent::Kind::Stop, "tick"), 2);
}

// A source asks after its one-shots less than once a frame and skips the gain pass while the
// level holds; what it reports and what the voices' gains are must not show it.
TEST_F(AudioTest, ASourceWithManyOneShotsReportsAndSetsGainsAsIfItAskedEveryFrame) {
  auto shortClip = Tone("short", 0.1f), longClip = Tone("long", 0.5f);
  audio->Mixer().TransitionTo(AudioGroup::Effects, "Normal", 0);
  // A long one first, then many short ones behind it: they end while it still sounds.
  effects->PlayOneShot(longClip);
  for (int k = 0; k < 100; ++k) effects->PlayOneShot(shortClip);
  Run(0.2f);
  EXPECT_EQ(effects->ActiveOneShots(), 1);
  EXPECT_TRUE(effects->IsPlaying());

  // A voice started at another level, with the level back where the last pass left it.
  audio->Update(1.0f / 60);
  audio->Mixer().SetLevel(AudioGroup::Effects, 0.4f);
  effects->PlayOneShot(longClip, 0.5f);
  audio->Mixer().SetLevel(AudioGroup::Effects, 0.8f);
  audio->Update(1.0f / 60);
  std::vector<float> levels;
  for (const auto& v : rec->Voices()) levels.push_back(v.level);
  EXPECT_EQ(levels, (std::vector<float>{0.8f, 0.4f}));

  // Paused, with everything it played over: a paused source that holds nothing is idle.
  for (int k = 0; k < 50; ++k) effects->PlayOneShot(shortClip);
  effects->Pause();
  rec->Stop(rec->Voices().front().id);
  rec->Stop(rec->Voices().front().id);
  Run(0.2f);
  EXPECT_TRUE(effects->IsPaused());  // the short ones are paused, not over
  effects->Stop();
  EXPECT_FALSE(effects->IsPaused());
  effects->PlayOneShot(shortClip);
  effects->Pause();
  rec->Stop(rec->Voices().back().id);
  audio->Update(1.0f / 60);
  EXPECT_FALSE(effects->IsPaused());
  EXPECT_EQ(effects->ActiveOneShots(), 0);
}

TEST_F(AudioTest, SourcesStopWhenDestroyedAndGoQuietWhenTheServiceIsGone) {
  effects->PlayOneShot(Tone("hit", 5));
  effects.reset();
  EXPECT_EQ(rec->Voices().size(), 0u);
  EXPECT_EQ(audio->SourceCount(), 1u);

  music->SetClip(Tone("song", 5));
  music->Play();
  audio.reset();
  rec = nullptr;
  EXPECT_FALSE(music->IsPlaying());
  music->Play();  // safe, does nothing
  music->PlayOneShot(Tone("x", 1));
  EXPECT_FALSE(music->IsPlaying());
}

TEST(SdlMixerAudioBackend, WithoutADeviceLogsOneLineAndRunsSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::LogCapture log;
  engine::Audio audio(std::make_unique<engine::SdlMixerAudioBackend>());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_FALSE(audio.Backend().HasDevice());

  auto source = audio.CreateSource(AudioGroup::Music);
  source->SetClip(Tone("song", 0.5f));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  for (int i = 0; i < 30; ++i) audio.Update(1.0f / 60);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(SdlMixerAudioBackend, PlaysOnTheDiskDeviceAndDropsSoundsPastItsVoices) {
  std::string file = ::testing::TempDir() + "rps-audio-test.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  engine::LogCapture log;
  engine::SdlMixerAudioBackend backend(engine::SdlMixerAudioBackend::Options{2, 512});
  if (!backend.HasDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";

  auto clip = Tone("long", 5);
  engine::VoiceId a = backend.Start({clip, AudioGroup::Effects, false, true, 1});
  engine::VoiceId b = backend.Start({clip, AudioGroup::Music, true, false, 0.5f});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(backend.Start({clip, AudioGroup::Effects, false, true, 1}), 0u);
  EXPECT_EQ(backend.Start({clip, AudioGroup::Effects, false, true, 1}), 0u);
  EXPECT_EQ(log.Count("voices busy"), 1);

  backend.Pause(a);
  EXPECT_TRUE(backend.IsActive(a));  // paused is still active
  backend.Resume(a);
  backend.Stop(a);
  EXPECT_FALSE(backend.IsActive(a));
  EXPECT_TRUE(backend.IsActive(b));
  // The freed channel is handed out again under a new id.
  engine::VoiceId c = backend.Start({clip, AudioGroup::Effects, false, true, 1});
  EXPECT_NE(c, 0u);
  EXPECT_NE(c, a);
  EXPECT_FALSE(backend.IsActive(a));
}

TEST(GameSounds, AreDeterministicDistinctBoundedAndAudible) {
  scene::GameSounds sounds = scene::SynthesizeGameSounds();
  std::vector<engine::AudioClipPtr> effects{sounds.rockWin, sounds.paperWin, sounds.scissorsWin,
                                            sounds.sword, sounds.tap};
  std::vector<engine::AudioClipPtr> all = effects;
  all.insert(all.end(), sounds.music.begin(), sounds.music.end());
  ASSERT_GE(sounds.music.size(), 3u);

  std::set<std::string> names;
  std::set<std::vector<float>> contents;
  for (const auto& clip : all) {
    ASSERT_TRUE(clip);
    SCOPED_TRACE(clip->Name());
    names.insert(clip->Name());
    contents.insert(clip->Samples());
    double energy = 0;
    float peak = 0;
    for (float s : clip->Samples()) {
      energy += s * s;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->SampleCount())), 0.01);
    // Clips start and end in silence: no click when they begin or are cut.
    EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f);
    EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(contents.size(), all.size());
  for (const auto& clip : effects) EXPECT_LT(clip->Length(), 1.5f) << clip->Name();
  for (const auto& clip : sounds.music) {
    EXPECT_GE(clip->Length(), 15.0f) << clip->Name();
    EXPECT_LE(clip->Length(), 30.0f) << clip->Name();
  }
  EXPECT_EQ(scene::SynthesizeSword()->Samples(), sounds.sword->Samples());
  EXPECT_EQ(scene::SynthesizePaperSwish()->Samples(), sounds.paperWin->Samples());
}

}  // namespace
