#pragma once
// A sound held in memory: mono float samples at a fixed rate. Clips are shared and immutable,
// so a back end may convert one once and keep the result for as long as it holds the clip.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  // Samples outside [-1, 1] are clamped and non-finite ones become 0, with one warning line.
  AudioClip(std::string name, std::vector<float> samples);

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  std::size_t SampleCount() const { return samples_.size(); }
  bool Empty() const { return samples_.empty(); }
  // Length in seconds.
  float Length() const { return static_cast<float>(samples_.size()) / kSampleRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

inline AudioClipPtr MakeAudioClip(std::string name, std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace engine
