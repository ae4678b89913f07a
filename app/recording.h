#pragma once
// Recording a run into a video. Headless, --record takes every frame from the first to the last,
// drawn in software at the video's size (which is then the screen's), waiting for the encoder so
// nothing is lost. In the window, V or the record button starts and stops a recording into the
// desktop's videos folder (--record records from the first frame into that file); frames are read
// back from the window as shown, and a busy encoder costs the video frames, never the game.
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/host/fwd.h"
#include "engine/record/fwd.h"
#include "engine/render/fwd.h"
#include "engine/runtime/fwd.h"

namespace app {

// The status of a recording that could not start before the run: the usage error's.
inline constexpr int kRecordStartError = 2;

class HeadlessRecording {
 public:
  // Sets the screen to the video's size (call before the scene loads) and starts the recorder;
  // null, with the error printed, when it cannot. `totalFrames` < 0: not known (--rounds).
  static std::unique_ptr<HeadlessRecording> Start(engine::Engine& engine, const Options& options,
                                                  long totalFrames);
  ~HeadlessRecording();

  // Around each game frame: draws only the frames the video takes; hands over picture and sound.
  void BeforeFrame(long frame);
  void AfterFrame(long frame);
  // Clears the progress line (on a terminal), so that another line can be written.
  void ClearProgress();
  // The recording stopped on an error (a full disk): the run may stop too.
  bool failed() const;
  // Completes the file and prints where it went; false, with the error printed, when it failed.
  bool Finish();

 private:
  HeadlessRecording() = default;
  void Progress(long frame, bool last);

  engine::Engine* engine_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  std::shared_ptr<engine::OffscreenRenderer> offscreen_;
  engine::AudioTap* tap_ = nullptr;
  std::unique_ptr<engine::Recorder> recorder_;
  long total_ = -1;
  long frames_ = 0;
  bool terminal_ = false;
  double started_ = 0, shown_ = 0;
};

class WindowRecording {
 public:
  WindowRecording(engine::Engine& engine, engine::Window& window, engine::RenderSystem& render,
                  const Options& options);
  ~WindowRecording();
  WindowRecording(const WindowRecording&) = delete;
  WindowRecording& operator=(const WindowRecording&) = delete;

  // Around each game frame: its number, and the sound it made.
  void BeforeFrame(long frame);
  void AfterFrame(long frame);
  // After each displayed frame: a start or stop the player asked for, a save that completed.
  void Serve();
  // Before the window closes: stops and completes a running recording, and lets go of the
  // window; false when the recording failed.
  bool StopAtExit();

  bool recording() const { return recorder_ != nullptr; }

 private:
  void Toggle();
  bool StartInto(const std::string& path, bool fromCommandLine);
  void Stop();
  // Logs `line` and shows `shown` for a few seconds.
  void Report(bool ok, const std::string& line, const std::string& shown);
  void TakePicture(const engine::SdlRenderer& renderer);
  void DrawIndicator(engine::DrawList& list);
  std::shared_ptr<engine::Texture> TextTexture(const std::string& text, int pixels,
                                               int maxWidth = 0);
  std::string DefaultPath() const;

  engine::Engine& engine_;
  engine::Window& window_;
  const Options& options_;
  engine::AudioTap* tap_ = nullptr;
  bool attached_ = false;
  std::unique_ptr<engine::Recorder> recorder_;
  long frame_ = 0, firstFrame_ = 0;
  double startedAt_ = 0;
  // A recording being completed on a thread of its own, so the game never waits for it.
  struct Saved {
    bool ok;
    std::string line;   // for the log
    std::string shown;  // for the player
  };
  std::future<Saved> saving_;
  std::string message_;
  bool messageIsError_ = false;
  double messageUntil_ = 0;
  std::unique_ptr<engine::TextRasterizer> text_;
  std::shared_ptr<engine::Texture> dot_;
  std::string lastText_;
  std::shared_ptr<engine::Texture> lastTexture_;
  std::string messageShown_;
  std::shared_ptr<engine::Texture> messageTexture_;
};

}  // namespace app
