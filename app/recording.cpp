/*
 * Feeds a run's pictures and sound to an engine recorder in one of two ways. Headless, BeforeFrame
 * decides whether a frame is drawn, AfterFrame passes picture and samples on, waiting if it must,
 * and Finish completes the file. In a window, BeforeFrame only notes the frame number; the
 * renderer's picture tap reads the pixels, AfterFrame passes on the sound, and Serve handles
 * toggles, failures and completed saves between frames. Stopping there moves the recorder to a
 * worker thread, whose result comes back through a future.
 */
#include "app/recording.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/scene_bridge.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/host/window.h"
#include "engine/io/user_folders.h"
#include "engine/platform/keys.h"
#include "engine/record/audio_tap.h"
#include "engine/record/recorder.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/text_raster.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "game/study/ManStudy.h"

namespace app {
namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int RateOf(const Options& options, engine::RecordFormat format) {
  if (options.recordFps) return *options.recordFps;
  return format == engine::RecordFormat::Gif ? 30 : 60;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// "12 frames, 0.2 s, 540 x 960": what a finished recording holds.
std::string Summary(const engine::Recorder& r) {
  const engine::RecordSettings& s = r.settings();
  std::string text = std::to_string(r.framesWritten()) + " frames, " +
                     Seconds(static_cast<double>(r.framesWritten()) / s.fps) + ", " +
                     std::to_string(s.width) + " x " + std::to_string(s.height) + " at " +
                     std::to_string(s.fps) + " frames a second";
  if (r.framesDropped() > 0)
    text += "; " + std::to_string(r.framesDropped()) + " frames dropped (the encoder fell behind)";
  return text;
}

// The path with the home folder as "~", as the desktop shows it.
std::string ShortPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  std::string h = home;
  // The slash check keeps sibling folders out: with HOME /home/me, /home/me/a.mp4 becomes ~/a.mp4,
  // while /home/me2/a.mp4 stays whole.
  if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
    return "~" + path.substr(h.size());
  return path;
}

}  // namespace

// --- headless ---

std::unique_ptr<HeadlessRecording> HeadlessRecording::Start(engine::Engine& engine,
                                                            const Options& options,
                                                            long totalFrames) {
  auto format = engine::RecordFormatOf(options.recordPath);
  engine::RecordSettings settings;
  settings.path = options.recordPath;
  if (options.recordSize) {
    settings.width = options.recordSize->first;
    settings.height = options.recordSize->second;
  } else {
    settings.width = engine.screenWidth();
    settings.height = engine.screenHeight();
  }
  settings.fps = RateOf(options, format.value_or(engine::RecordFormat::Mp4));
  std::string error;
  std::unique_ptr<HeadlessRecording> r(new HeadlessRecording());
  // Started before anything on the engine changes, so a failure leaves the engine as it was, and
  // the destructor finds render_ null and does nothing.
  r->recorder_ = engine::Recorder::Start(settings, &error);
  if (!r->recorder_) {
    std::cerr << "rps-arena: " << error << "\n";
    return nullptr;
  }
  // The video's size is the screen's, so the picture is drawn once, at its own size.
  engine.SetScreenSize(r->recorder_->settings().width, r->recorder_->settings().height);
  r->engine_ = &engine;
  r->render_ = &engine.AddSystem<engine::RenderSystem>(engine);
  r->render_->SetDebugLines(options.debugLines);
  if (auto* bridge = engine.FindSystem<SceneBridge>()) bridge->DrawInterfaceOn(*r->render_);
  r->offscreen_ =
      std::make_shared<engine::OffscreenRenderer>(engine.screenWidth(), engine.screenHeight());
  // Drawing a large frame in software takes longer than encoding it on x264's threads: a few
  // bands of rows at once, leaving the other cores to the encoder.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // 8 cores give 4 threads, 6 give 3 and 1 gives 1; the lower bound also covers
  // hardware_concurrency returning 0 when the count is unknown.
  r->offscreen_->SetThreads(std::clamp(cores / 2, 1, 4));
  r->render_->SetBackend(r->offscreen_);
  // Null when the audio backend is not a tap; then no sound is passed on and only pictures are
  // recorded.
  r->tap_ = dynamic_cast<engine::AudioTap*>(&engine.audio().Backend());
  if (r->tap_) r->tap_->SetCapturing(true);
  r->total_ = totalFrames;
  r->terminal_ = ::isatty(STDERR_FILENO) == 1;
  r->started_ = WallSeconds();
  return r;
}

// Takes the offscreen renderer off the render system, which this object only points to and which
// must therefore still exist here.
HeadlessRecording::~HeadlessRecording() {
  if (render_) render_->SetBackend(nullptr);
}

// AfterFrame reads this flag back through drawing(), so the two calls must come in pairs with the
// same number.
void HeadlessRecording::BeforeFrame(long frame) { render_->SetDrawing(recorder_->Wants(frame)); }

void HeadlessRecording::AfterFrame(long frame) {
  if (render_->drawing()) {
    const engine::Image& picture = offscreen_->frame();
    engine::Image& canvas = recorder_->Canvas();
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.rgba.assign(picture.rgba.begin(), picture.rgba.end());
    recorder_->PushVideo(frame, engine::Recorder::Wait::Yes);
  }
  // Outside the drawing test: sound is handed over for skipped pictures too, so it stays
  // continuous.
  if (tap_) {
    std::vector<float> samples = tap_->TakeSamples();
    recorder_->PushAudio(samples);
  }
  frames_ = frame + 1;
  Progress(frame, false);
}

void HeadlessRecording::ClearProgress() {
  if (!terminal_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = 0;  // written again at the next frame
}

bool HeadlessRecording::failed() const { return !recorder_->failure().empty(); }

void HeadlessRecording::Progress(long frame, bool last) {
  if (!terminal_) return;
  const double now = WallSeconds();
  if (!last && now - shown_ < 0.25) return;
  shown_ = now;
  if (last) return ClearProgress();
  // The average since the start; the lower bound prevents a division by zero. Frame index 299
  // after 10 s gives 30 a second, and with a total of 1200 the 900 frames left give 30 s.
  const double rate = (frame + 1) / std::max(1e-6, now - started_);
  std::string line =
      "recording " + recorder_->settings().path + ": frame " + std::to_string(frame + 1);
  if (total_ > 0) line += " of " + std::to_string(total_);
  char tail[96];
  std::snprintf(tail, sizeof tail, ", %.0f frames a second", rate);
  line += tail;
  if (total_ > 0) {
    std::snprintf(tail, sizeof tail, ", %.0f s left", std::max(0.0, (total_ - frame - 1) / rate));
    line += tail;
  }
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

bool HeadlessRecording::Finish() {
  Progress(frames_, true);
  std::string error;
  if (!recorder_->Finish(&error)) {
    std::cerr << "rps-arena: " << error << "\n";
    return false;
  }
  std::printf("recorded %s: %s\n", recorder_->settings().path.c_str(), Summary(*recorder_).c_str());
  std::fflush(stdout);
  return true;
}

// --- window ---

WindowRecording::WindowRecording(engine::Engine& engine, engine::Window& window,
                                 engine::RenderSystem& render, const Options& options)
    : engine_(engine), window_(window), options_(options) {
  tap_ = dynamic_cast<engine::AudioTap*>(&engine.audio().Backend());
  window.renderer()->SetPictureTap([this](const engine::SdlRenderer& r) { TakePicture(r); });
  attached_ = true;
  render.AddScreenOverlay([this](engine::DrawList& list) { DrawIndicator(list); });
  if (!options.recordPath.empty()) StartInto(options.recordPath, true);
}

// Changes nothing after an explicit StopAtExit: attached_ is false by then, recorder_ is null and
// get() has emptied saving_, so the second call only returns true.
WindowRecording::~WindowRecording() { StopAtExit(); }

// Kept because the picture tap passes only the renderer, and TakePicture needs the frame number.
void WindowRecording::BeforeFrame(long frame) { frame_ = frame; }

void WindowRecording::AfterFrame(long) {
  if (recorder_ && tap_) recorder_->PushAudio(tap_->TakeSamples());
}

void WindowRecording::Serve() {
  // Presses since the last call cancel in pairs: two leave things as they are, three act like one.
  if (engine::KeysOf(engine_).TakeRecordingToggles() % 2) Toggle();
  if (recorder_ && !recorder_->failure().empty()) Stop();
  // A wait of zero only polls, so a running save does not hold up the frame. get() empties the
  // future, which makes the report happen once and lets Toggle start a new recording.
  if (saving_.valid() && saving_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    Saved s = saving_.get();
    Report(s.ok, s.line, s.shown);
  }
  engine::KeysOf(engine_).SetRecording(recorder_ != nullptr);
}

void WindowRecording::Toggle() {
  if (recorder_) {
    Stop();
    return;
  }
  // Keeps one save at a time: Stop assigns to saving_, and dropping the future of an unfinished
  // async task would block the game until that task ended.
  if (saving_.valid()) {
    Report(false, "the last video is still being saved", "The last video is still being saved");
    return;
  }
  StartInto(DefaultPath(), false);
}

// Builds a path in the videos folder, or in the current one if there is none, from the product
// name, the local time and the round's seed (0 without a ManStudy); the ending is .gif where MP4
// is not available.
std::string WindowRecording::DefaultPath() const {
  namespace fs = std::filesystem;
  fs::path folder = engine::VideosFolder();
  if (folder.empty()) folder = fs::current_path();
  folder /= RPS_PRODUCT_NAME;
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H-%M-%S", std::localtime(&now));
  const bool video = engine::RecordFormatAvailable(engine::RecordFormat::Mp4);
  std::string name = std::string(RPS_PRODUCT_NAME) + " " + date + " seed " +
                     std::to_string(ManStudy::i ? ManStudy::i->roundSeed() : 0) +
                     (video ? ".mp4" : ".gif");
  return (folder / name).string();
}

bool WindowRecording::StartInto(const std::string& path, bool fromCommandLine) {
  std::error_code ec;
  // Only the default place gets its folders made here. With ec given, a failure is not thrown, and
  // the recorder is still tried.
  if (!fromCommandLine)
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  auto format = engine::RecordFormatOf(path).value_or(engine::RecordFormat::Mp4);
  engine::RecordSettings settings;
  settings.path = path;
  const int w = window_.width(), h = window_.height();
  settings.width = options_.recordSize ? options_.recordSize->first : w;
  settings.height = options_.recordSize ? options_.recordSize->second : h;
  settings.fps = RateOf(options_, format);
  std::string error;
  recorder_ = engine::Recorder::Start(settings, &error);
  if (!recorder_) {
    Report(false, error, error);
    return false;
  }
  // The next game frame is the video's first (from the command line: the run's first).
  firstFrame_ = fromCommandLine ? 0 : frame_ + 1;
  startedAt_ = engine::Window::Seconds();
  if (tap_) tap_->SetCapturing(true);
  engine::Log::Info("app | WindowRecording | recording " + path);
  engine::KeysOf(engine_).SetRecording(true);
  return true;
}

// Ends the recording without waiting for the file. Does nothing when none runs, so Serve and
// StopAtExit need no state of their own to call it.
void WindowRecording::Stop() {
  if (!recorder_) return;
  if (tap_) tap_->SetCapturing(false);
  // Completing the file waits for the encoder; a thread of its own does that.
  saving_ = std::async(std::launch::async, [r = std::move(recorder_)]() mutable {
    // Runs on the worker thread with the recorder as its own and touches no member of
    // WindowRecording; the texts for the log and the player travel back in Saved.
    std::string error;
    if (!r->Finish(&error)) return Saved{false, error, error};
    std::string shown = "Video saved to " + ShortPath(r->settings().path);
    if (r->framesDropped() > 0)
      shown += " (" + std::to_string(r->framesDropped()) + " frames dropped)";
    return Saved{true, "saved " + r->settings().path + " (" + Summary(*r) + ")", shown};
  });
  recorder_.reset();
  engine::KeysOf(engine_).SetRecording(false);
}

bool WindowRecording::StopAtExit() {
  if (attached_) window_.renderer()->SetPictureTap(nullptr);
  attached_ = false;
  Stop();
  if (!saving_.valid()) return true;
  // Unlike in Serve, get() may block here: the process must not end before the file is complete.
  Saved s = saving_.get();
  Report(s.ok, s.line, s.shown);
  return s.ok;
}

void WindowRecording::Report(bool ok, const std::string& line, const std::string& shown) {
  if (ok)
    engine::Log::Info("app | WindowRecording | " + line);
  else
    engine::Log::Error("app | WindowRecording | " + line);
  message_ = shown;
  messageIsError_ = !ok;
  messageUntil_ = engine::Window::Seconds() + 6;
}

void WindowRecording::TakePicture(const engine::SdlRenderer& renderer) {
  if (!recorder_) return;
  // Toggled on after frame 120, firstFrame_ is 121, so that frame becomes picture 0 of the video.
  const long n = frame_ - firstFrame_;
  if (!recorder_->Wants(n)) return;
  // Reading back comes after Wants, so pixels are fetched only for pictures the video takes; a
  // failed read leaves that picture out.
  if (!renderer.ReadFrame(recorder_->Canvas())) return;
  recorder_->PushVideo(n, engine::Recorder::Wait::No);
}

std::shared_ptr<engine::Texture> WindowRecording::TextTexture(const std::string& text, int pixels,
                                                              int maxWidth) {
  if (!text_) {
    engine::TextRasterizer::Options o;
    o.cacheCapacity = 16;
    o.colourEmoji = false;
    text_ = std::make_unique<engine::TextRasterizer>(o);
  }
  auto image =
      text_->Render(text, pixels, engine::Color::White(), maxWidth, engine::TextAlign::Center);
  return image && !image->Empty() ? engine::Texture::FromImage(*image) : nullptr;
}

void WindowRecording::DrawIndicator(engine::DrawList& list) {
  const float h = static_cast<float>(engine_.screenHeight());
  const float w = static_cast<float>(engine_.screenWidth());
  // The unit for all sizes below: 36 pixels on a 1080 x 1920 screen, 18 on 540 x 960, and never
  // under 10, so that text stays readable.
  const float unit = std::max(10.0f, std::min(w / 1080.0f, h / 1920.0f) * 36.0f);
  const double now = engine::Window::Seconds();
  if (recorder_) {
    // A red dot and the running time, top left.
    if (!dot_) {
      const int size = 64;
      engine::Image disc(size, size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          // Distance to a circle of radius 31, one pixel inside the 64-pixel image. Alpha falls
          // from full at 30.5 from the centre to none at 31.5, which smooths the edge.
          float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) - size / 2.0f + 1;
          auto a = static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
          disc.Set(x, y, {230, 40, 40, a});
        }
      dot_ = engine::Texture::FromImage(disc);
    }
    const int seconds = static_cast<int>(now - startedAt_);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
    if (clock != lastText_) {
      lastText_ = clock;
      lastTexture_ = TextTexture(clock, static_cast<int>(unit));
    }
    // y grows upward. With h 1920 and unit 36, top is 1876.8, and the backing, dot and label are
    // all centred on 1858.8.
    const float top = h - unit * 1.2f;
    engine::DrawQuad back;
    const float textW = lastTexture_ ? static_cast<float>(lastTexture_->width()) : unit * 2;
    back.dest = {unit * 0.4f, top - unit * 1.3f, unit * 2.2f + textW, unit * 1.6f};
    back.color = {0, 0, 0, 0.55f};
    list.Add(back);
    engine::DrawQuad dot;
    dot.texture = dot_;
    dot.dest = {unit * 0.7f, top - unit * 1.0f, unit, unit};
    list.Add(dot);
    if (lastTexture_) {
      engine::DrawQuad label;
      label.texture = lastTexture_;
      label.dest = {unit * 2.0f, top - unit * 0.5f - lastTexture_->height() / 2.0f,
                    static_cast<float>(lastTexture_->width()),
                    static_cast<float>(lastTexture_->height())};
      list.Add(label);
    }
  }
  // Outside the recorder_ test, since the result of a save arrives after its recorder has been
  // handed over.
  if (!message_.empty() && now < messageUntil_) {
    if (message_ != messageShown_) {
      messageShown_ = message_;
      messageTexture_ =
          TextTexture(message_, static_cast<int>(unit * 0.7f), static_cast<int>(w - unit * 2));
    }
    if (!messageTexture_) return;
    // Across the bottom, shrunk to the window's width when long.
    const float scale = std::min(1.0f, (w - unit) / messageTexture_->width());
    // Both sides share the scale, so letters keep their shape: with w 1080 and unit 36 the limit
    // is 1044, and a texture 1305 wide is drawn at 0.8.
    const float mw = messageTexture_->width() * scale, mh = messageTexture_->height() * scale;
    engine::DrawQuad back;
    back.dest = {(w - mw) / 2 - unit * 0.3f, unit * 0.5f, mw + unit * 0.6f, mh + unit * 0.6f};
    back.color =
        messageIsError_ ? engine::Color{0.5f, 0.05f, 0.05f, 0.85f} : engine::Color{0, 0, 0, 0.7f};
    list.Add(back);
    engine::DrawQuad text;
    text.texture = messageTexture_;
    text.dest = {(w - mw) / 2, unit * 0.8f, mw, mh};
    list.Add(text);
  }
}

}  // namespace app
