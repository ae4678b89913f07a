#pragma once
// The mixer: one level per group (music, effects) and named snapshots per group. A transition
// moves one group's level to a snapshot over real seconds and never touches the other group.
//
// Levels are linear gains from 0 (silent) to 1 (full); DecibelsToLevel converts from dB.
// Both groups start at level 1. A transition is linear in gain from the level the group has
// when it starts; a new transition on the same group replaces the running one.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class AudioGroup { Music = 0, Effects = 1 };
inline constexpr int kAudioGroupCount = 2;
std::string_view AudioGroupName(AudioGroup group);

// Names one snapshot of one group, so a game field can hold "music at its normal level".
struct AudioSnapshot {
  AudioGroup group = AudioGroup::Music;
  std::string name;
  bool operator==(const AudioSnapshot&) const = default;
};

class AudioMixer {
 public:
  AudioMixer();

  // Adds a snapshot, or changes the level of the one with the same name. Level clamped to [0, 1].
  AudioSnapshot AddSnapshot(AudioGroup group, std::string name, float level);
  bool HasSnapshot(AudioGroup group, std::string_view name) const;
  std::optional<float> SnapshotLevel(AudioGroup group, std::string_view name) const;

  // Moves the group's level to the snapshot's over `seconds` of real time (0 or less: at once).
  // An unknown snapshot leaves the level as it is, logs a warning and returns false.
  bool TransitionTo(AudioGroup group, std::string_view snapshotName, float seconds);
  bool TransitionTo(const AudioSnapshot& snapshot, float seconds) {
    return TransitionTo(snapshot.group, snapshot.name, seconds);
  }

  float Level(AudioGroup group) const { return groups_[Index(group)].level; }
  // Sets the level at once and cancels a running transition of that group.
  void SetLevel(AudioGroup group, float level);
  bool IsTransitioning(AudioGroup group) const { return groups_[Index(group)].duration > 0; }

  // Advances running transitions by real (unscaled) seconds.
  void Update(float realDt);

  static float DecibelsToLevel(float decibels);
  // Level 0 gives -infinity.
  static float LevelToDecibels(float level);

 private:
  struct Group {
    float level = 1;
    std::vector<std::pair<std::string, float>> snapshots;
    float from = 1, to = 1;
    double elapsed = 0, duration = 0;  // duration 0: no transition
  };
  static constexpr std::size_t Index(AudioGroup group) { return static_cast<std::size_t>(group); }
  std::array<Group, kAudioGroupCount> groups_;
};

}  // namespace engine
