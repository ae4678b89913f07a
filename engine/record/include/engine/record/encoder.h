#pragma once
// Private to engine/record: one file format's encoder, driven by the recorder's thread. Pictures
// come in any size (scaled to the video's) with their frame index at the video's rate; samples
// are mono floats at the settings' rate.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/record/recorder.h"

namespace engine::record {

class Encoder {
 public:
  virtual ~Encoder() = default;
  // `file` exists and is empty; the container is the settings' format whatever its name says.
  virtual bool Open(const std::string& file, const RecordSettings& settings,
                    std::string* error) = 0;
  // Indexes rise; a gap keeps the last picture on screen for the frames between.
  virtual bool AddVideo(const Image& picture, std::int64_t index, std::string* error) = 0;
  virtual bool AddAudio(std::span<const float> samples, std::string* error) = 0;
  // Flushes the encoders and writes the file's end.
  virtual bool Close(std::string* error) = 0;
};

// MP4 and WebM; null when this build has no FFmpeg.
std::unique_ptr<Encoder> MakeAvEncoder(RecordFormat format);
std::unique_ptr<Encoder> MakeGifEncoder();

// Nearest-pixel scaling of an RGBA picture into `out` (reusing its buffer).
void ScaleNearest(const Image& in, int width, int height, Image& out);

}  // namespace engine::record
