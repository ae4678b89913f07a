// The heard mix: headroom and the limiter keep every sample under the ceiling however many
// sounds overlap, overlapping effects are capped, and gain changes ramp once a voice is heard.
#include "engine/audio/voice_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

using engine::AudioGroup;
using engine::VoiceMix;
using engine::VoiceRequest;

engine::AudioClipPtr Square(float amplitude, int samples) {
  std::vector<float> s(static_cast<std::size_t>(samples));
  for (int k = 0; k < samples; ++k)
    s[static_cast<std::size_t>(k)] = (k / 50) % 2 ? amplitude : -amplitude;
  return engine::MakeAudioClip("square", s);
}

float Peak(const std::vector<float>& out) {
  float p = 0;
  for (float x : out) p = std::max(p, std::abs(x));
  return p;
}

TEST(VoiceMix, NothingReachesTheCeilingHoweverManySoundsOverlap) {
  struct Case {
    int voices;
    float amplitude;
    bool limited;  // the sum is loud enough for the limiter to act
  };
  for (Case c : {Case{1, 0.5f, false}, Case{1, 1.0f, false}, Case{3, 1.0f, true},
                 Case{8, 1.0f, true}, Case{40, 1.0f, true}}) {
    SCOPED_TRACE(c.voices);
    engine::MixSettings settings;
    settings.maxEffects = 64;
    VoiceMix mix(settings);
    for (int v = 0; v < c.voices; ++v)
      ASSERT_NE(mix.Start({Square(c.amplitude, 44100), AudioGroup::Effects, false, true, 1.0f}),
                0u);
    std::vector<float> out(4096);
    float peak = 0;
    std::vector<std::int16_t> pcm(4096);
    for (int block = 0; block < 8; ++block) {
      mix.Render(out.data(), 4096);
      peak = std::max(peak, Peak(out));
    }
    EXPECT_LE(peak, settings.ceiling);
    if (c.limited)
      EXPECT_NEAR(peak, settings.ceiling, 1e-3);
    else
      EXPECT_NEAR(peak, c.amplitude * settings.headroom, 1e-4);
    mix.RenderS16(pcm.data(), 4096);
    for (std::int16_t s : pcm) ASSERT_LT(std::abs(static_cast<int>(s)), 32767);
  }
}

TEST(VoiceMix, OverlappingEffectsAreCappedWhileMusicAndLoopsAreNot) {
  engine::MixSettings settings;
  settings.maxEffects = 3;
  VoiceMix mix(settings);
  auto clip = Square(0.1f, 1000);
  for (int k = 0; k < 3; ++k) EXPECT_NE(mix.Start({clip, AudioGroup::Effects, false, true, 1}), 0u);
  EXPECT_EQ(mix.Start({clip, AudioGroup::Effects, false, true, 1}), 0u);
  EXPECT_NE(mix.Start({clip, AudioGroup::Music, false, false, 1}), 0u);
  EXPECT_NE(mix.Start({clip, AudioGroup::Effects, true, false, 1}), 0u);
  // Once the one-shots have ended there is room again; the loop goes on.
  std::vector<float> out(2000);
  mix.Render(out.data(), 2000);
  EXPECT_EQ(mix.VoiceCount(), 1u);
  EXPECT_NE(mix.Start({clip, AudioGroup::Effects, false, true, 1}), 0u);
}

TEST(VoiceMix, PauseHoldsAVoiceAndAGainChangeRampsOverOneBuffer) {
  VoiceMix mix;
  std::vector<float> ones(44100, 1.0f);
  auto clip = engine::MakeAudioClip("dc", ones);
  engine::VoiceId id = mix.Start({clip, AudioGroup::Music, true, false, 0.0f});
  std::vector<float> out(100);
  mix.Render(out.data(), 100);
  EXPECT_EQ(Peak(out), 0);
  mix.SetGain(id, 1.0f);
  mix.Render(out.data(), 100);
  // Up in even steps, never a jump: the first sample is a hundredth of the way.
  EXPECT_NEAR(out[0], 0.01f * mix.settings().headroom, 1e-5);
  EXPECT_NEAR(out[99], mix.settings().headroom, 1e-5);
  for (int k = 1; k < 100; ++k)
    EXPECT_GE(out[static_cast<std::size_t>(k)], out[static_cast<std::size_t>(k - 1)]);
  mix.Pause(id);
  mix.Render(out.data(), 100);
  EXPECT_EQ(Peak(out), 0);
  EXPECT_TRUE(mix.IsActive(id));
  mix.Stop(id);
  EXPECT_FALSE(mix.IsActive(id));
}

TEST(VoiceMix, AVoiceNotHeardYetStartsAtTheGainSetBeforeItsFirstSample) {
  // A source starts its voice at the group's level of that moment and corrects it in the same
  // frame (a switched-off channel at launch): nothing of the first gain may be heard.
  VoiceMix mix;
  auto clip = engine::MakeAudioClip("dc", std::vector<float>(44100, 1.0f));
  engine::VoiceId id = mix.Start({clip, AudioGroup::Music, true, false, 1.0f});
  mix.SetGain(id, 0.0f);
  std::vector<float> out(100);
  mix.Render(out.data(), 100);
  EXPECT_EQ(Peak(out), 0);
}

}  // namespace
