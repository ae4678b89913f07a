/*
 * Holds one level per audio group and moves it towards named snapshot levels over time.
 * TransitionTo looks up the snapshot and sets up a linear fade, Update advances it, and a duration
 * of 0 means that no fade is running.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {

namespace {
float ClampLevel(float level) {
  // std::clamp would hand NaN straight back, so it is caught first. Infinity gives 0 as well, not
  // 1.
  return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

std::string_view AudioGroupName(AudioGroup group) {
  return group == AudioGroup::Music ? "Music" : "Effects";
}

AudioMixer::AudioMixer() = default;

AudioSnapshot AudioMixer::AddSnapshot(AudioGroup group, std::string name, float level) {
  auto& snapshots = groups_[Index(group)].snapshots;
  auto it = std::find_if(snapshots.begin(), snapshots.end(),
                         [&](const auto& s) { return s.first == name; });
  if (it != snapshots.end()) {
    // A repeated name replaces the level. A fade already heading for it keeps its old target,
    // because TransitionTo copied the value.
    it->second = ClampLevel(level);
  } else {
    snapshots.emplace_back(name, ClampLevel(level));
  }
  return AudioSnapshot{group, std::move(name)};
}

bool AudioMixer::HasSnapshot(AudioGroup group, std::string_view name) const {
  return SnapshotLevel(group, name).has_value();
}

std::optional<float> AudioMixer::SnapshotLevel(AudioGroup group, std::string_view name) const {
  for (const auto& [snapshotName, level] : groups_[Index(group)].snapshots) {
    if (snapshotName == name) return level;
  }
  return std::nullopt;
}

bool AudioMixer::TransitionTo(AudioGroup group, std::string_view snapshotName, float seconds) {
  std::optional<float> target = SnapshotLevel(group, snapshotName);
  if (!target) {
    Log::Warning("audio mixer: group " + std::string(AudioGroupName(group)) + " has no snapshot '" +
                 std::string(snapshotName) + "'");
    return false;
  }
  Group& g = groups_[Index(group)];
  if (!(seconds > 0)) {  // also catches NaN
    g.level = *target;
    g.duration = 0;
    return true;
  }
  // Starts from the level of this moment, so a fade that interrupts another does not jump.
  g.from = g.level;
  g.to = *target;
  g.elapsed = 0;
  g.duration = seconds;
  return true;
}

void AudioMixer::SetLevel(AudioGroup group, float level) {
  Group& g = groups_[Index(group)];
  g.level = ClampLevel(level);
  // Cancels a running fade, which would otherwise overwrite this level in the next Update.
  g.duration = 0;
}

void AudioMixer::Update(float realDt) {
  if (!(realDt > 0) || !std::isfinite(realDt)) return;
  for (Group& g : groups_) {
    if (g.duration <= 0) continue;
    g.elapsed += realDt;
    // Frame times summed in float fall a hair short of whole seconds; without the slack a
    // one-second fade at 60 frames per second would end one frame late.
    if (g.elapsed + 1e-5 >= g.duration) {
      // Sets the target exactly, free of rounding from the interpolation.
      g.level = g.to;
      g.duration = 0;
    } else {
      // From 1 to 0.2 over 2 s, after 0.5 s: 1 - 0.8 * 0.25 = 0.8.
      g.level = g.from + (g.to - g.from) * static_cast<float>(g.elapsed / g.duration);
    }
  }
}

float AudioMixer::DecibelsToLevel(float decibels) {
  // -20 dB gives 0.1 and 0 dB gives 1; +6 dB would be about 2 and is held at 1.
  return ClampLevel(std::pow(10.0f, decibels / 20.0f));
}

float AudioMixer::LevelToDecibels(float level) {
  // log10 has no finite value here; minus infinity turns back into level 0 in DecibelsToLevel.
  if (level <= 0) return -std::numeric_limits<float>::infinity();
  return 20.0f * std::log10(level);
}

}  // namespace engine
