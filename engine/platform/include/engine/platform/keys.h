#pragma once
// The keyboard as the host reports it, and what the scene asks of the host in return. The window
// only forwards key presses here; components of the scene take them each frame and decide what
// they do, so a test presses keys without a window. The host reads the requests after a frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/services.h"

namespace engine {

enum class Key { Other, Space, Escape, F11, Question, A, F, H, M, P, Q, R, V };

struct KeyPress {
  Key key = Key::Other;
  bool ctrl = false;
};

class KeyInput {
 public:
  static constexpr std::size_t kMaxQueued = 64;

  // --- the host ---
  void Press(Key key, bool ctrl = false) {
    if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin());
    queue_.push_back({key, ctrl});
  }

  // --- the scene ---
  std::vector<KeyPress> TakePresses() {
    std::vector<KeyPress> out;
    out.swap(queue_);
    return out;
  }

  // What the scene asks of the host: toggle full screen (counted, so two asks cancel out).
  void RequestFullscreenToggle() { ++fullscreenToggles_; }
  int TakeFullscreenToggles() {
    int n = fullscreenToggles_;
    fullscreenToggles_ = 0;
    return n;
  }
  // Start or stop recording a video (counted the same way); the host says whether it records.
  void RequestRecordingToggle() { ++recordingToggles_; }
  int TakeRecordingToggles() {
    int n = recordingToggles_;
    recordingToggles_ = 0;
    return n;
  }
  void SetRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

 private:
  std::vector<KeyPress> queue_;
  int fullscreenToggles_ = 0;
  int recordingToggles_ = 0;
  bool recording_ = false;
};

// The engine's keyboard; it lives as long as the engine, across scene loads.
inline KeyInput& KeysOf(Services& engine) { return engine.Shared<KeyInput>(); }

}  // namespace engine
