#pragma once
// Records what a run draws and hears into a video file: MP4 (H.264 and AAC), WebM (VP9 and
// Opus) or an animated GIF (no sound). The caller hands in pictures and sound on the game's
// thread; an encoder thread of the recorder's own turns them into the file, so encoding never
// holds up a frame. The file is written under a hidden temporary name beside the target and
// renamed only when it is complete: a run killed on the way leaves no half file under the name.
//
//   engine::RecordSettings settings{.path = "round.mp4", .width = 1080, .height = 1920};
//   std::string error;
//   auto recorder = engine::Recorder::Start(settings, &error);  // null: `error` says why
//   for (...) {
//     engine::Image& picture = recorder->Canvas();              // draw or copy the frame here
//     recorder->PushVideo(frameNumber, engine::Recorder::Wait::Yes);
//     recorder->PushAudio(samples);                             // the frame's mono samples
//   }
//   if (!recorder->Finish(&error)) ...;                         // renamed into place on success
//
// Pictures may be of any size: one that differs from the video's is scaled to it. Frame
// numbers count the game's 1/60 s frames; a recording at 30 frames a second takes every other
// one, and a number skipped (a frame not drawn, or dropped) leaves the last picture on screen a
// frame longer.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/image.h"

namespace engine {

enum class RecordFormat { Mp4, WebM, Gif };

// The format a file name asks for by its extension (any case); none for another extension.
std::optional<RecordFormat> RecordFormatOf(std::string_view path);
std::string_view RecordFormatName(RecordFormat format);
// Whether this build can write the format (MP4 and WebM need FFmpeg's libraries at build time).
bool RecordFormatAvailable(RecordFormat format);
// Whether the format carries sound.
bool RecordFormatHasSound(RecordFormat format);

struct RecordSettings {
  std::string path;
  int width = 1080;  // video pixels; H.264 and VP9 take even sizes, so odd ones are rounded down
  int height = 1920;
  int fps = 60;                  // 30 or 60
  int sampleRate = 44100;        // of the mono samples handed to PushAudio
  int queueFrames = 8;           // pictures waiting for the encoder at most
  int gameFramesPerSecond = 60;  // what a frame number counts
};

class Recorder {
 public:
  enum class Wait { Yes, No };

  // Creates the temporary file, sets up the encoders and starts the encoder thread; null, with
  // `error` saying why in one line, when any of that fails.
  static std::unique_ptr<Recorder> Start(const RecordSettings& settings, std::string* error);
  // Stops the encoder thread and removes the temporary file unless Finish succeeded.
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Whether the picture of this game frame goes into the video: the first frame of each video
  // frame's time, at the recording's rate.
  bool Wants(std::int64_t frameNumber) const;
  // The picture the next PushVideo hands over: fill it (any size). Stays valid until then.
  Image& Canvas();
  // Hands the canvas over as the picture of `frameNumber` (ignored unless Wants says so). With
  // Wait::No a full queue drops the picture rather than wait; false then.
  bool PushVideo(std::int64_t frameNumber, Wait wait);
  // Mono samples in [-1, 1] at the settings' rate, following on from the last ones. Ignored by
  // a GIF.
  void PushAudio(std::span<const float> samples);

  // Writes what is queued, closes the file and renames it to the target; false with `error`
  // when the file could not be completed (the target is then left as it was).
  bool Finish(std::string* error);

  const RecordSettings& settings() const;
  std::int64_t framesWritten() const;
  std::int64_t framesDropped() const;
  // An encoding or writing failure stops the recording early; this says why (empty: none).
  std::string failure() const;

 private:
  struct Impl;
  explicit Recorder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
