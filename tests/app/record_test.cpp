// Recording a headless run: the file holds every frame of the run at the asked size and rate,
// MP4 and WebM with a sound track as long as the video, each frame what --screenshot shows of
// it; a run killed while recording leaves nothing under the target name, and a bad name, size or
// rate is refused before the run.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef RPS_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#endif

#include "engine/record/recorder.h"
#include "engine/render/image.h"
#include "engine/render/image_decode.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;

// A process ended by a signal has no exit code, so it becomes -1, which matches none of the codes
// the tests expect: exit(2) gives 2, SIGKILL gives -1.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

class RecordTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folder. Tests
  // within one process reuse the same path, so each relies on TearDown having emptied it.
  fs::path dir = fs::temp_directory_path() / ("rps-record-" + std::to_string(::getpid()));
  void SetUp() override {
    // A skip here returns before the folder is made and the test body does not run. TearDown still
    // does, and remove_all accepts a path that does not exist.
    if (!engine::RecordFormatAvailable(engine::RecordFormat::Gif))
      GTEST_SKIP() << "this build has no recorder";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Prefs() const { return " --prefs " + (dir / "prefs.json").string(); }
  // What is in the folder besides the preferences.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      // rfind from position 0 is a "starts with" test, so a sibling such as prefs.json.tmp is left
      // out too, not just the exact name.
      if (name.rfind("prefs.json", 0) != 0) names.push_back(name);
    }
    return names;
  }
};

// A file that cannot be read or decoded is recorded as a failure but does not stop the test; the
// caller goes on with whatever image there is.
engine::Image LoadPng(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  engine::Image image;
  EXPECT_TRUE(engine::ReadFileBytes(path.string(), bytes));
  EXPECT_TRUE(engine::DecodeImage(bytes, image));
  return image;
}

// Peak signal to noise of the BT.601 luma of two pictures of one size, in dB.
double LumaPsnr(const engine::Image& a, const engine::Image& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // Returning 0 fails any minimum the callers ask for, and it keeps the loop from indexing b
  // beyond its end when the sizes differ.
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    // The weights add up to 1, so luma stays within 0 to 255, the peak used below. Alpha is
    // ignored.
    auto luma = [](const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    double d = luma(&a.rgba[i]) - luma(&b.rgba[i]);
    sum += d * d;
  }
  double mse = sum / static_cast<double>(a.rgba.size() / 4);
  // Equal pictures would divide by zero, so 99 stands for "no difference". With every luma off by
  // 4 the mean square is 16 and the result about 36.1 dB, which passes the tests' limit of 35; off
  // by 5 it is about 34.2 and fails.
  return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

#ifdef RPS_HAVE_FFMPEG

// The defaults are what a file that cannot be opened yields: empty codec names and zero counts, so
// the callers' expectations fail without a separate error flag.
struct Video {
  std::string videoCodec, audioCodec;
  int width = 0, height = 0, frames = 0;
  double fps = 0, videoSeconds = 0, audioSeconds = 0;
  engine::Image last;  // the last frame, as RGBA
};

// Opens a decoder per stream, feeds it the packets in file order, then drains it. Sizes, rate and
// video length come from the container's headers; the frame count and the sound's length are
// counted from what really decodes.
Video Decode(const fs::path& path) {
  av_log_set_level(AV_LOG_ERROR);
  Video v;
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return v;
  avformat_find_stream_info(in, nullptr);
  // A null entry means there is no decoder for that slot; the read loop and the draining loop both
  // test for it.
  AVCodecContext* codecs[8] = {};
  for (unsigned k = 0; k < in->nb_streams && k < 8; ++k) {
    const AVCodecParameters* par = in->streams[k]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    codecs[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(codecs[k], par);
    avcodec_open2(codecs[k], codec, nullptr);
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      v.videoCodec = avcodec_get_name(par->codec_id);
      v.width = par->width;
      v.height = par->height;
      v.fps = av_q2d(in->streams[k]->avg_frame_rate);
      // The duration is counted in the stream's own time base: 30720 units of 1/15360 s are 2.0 s.
      v.videoSeconds =
          static_cast<double>(in->streams[k]->duration) * av_q2d(in->streams[k]->time_base);
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      v.audioCodec = avcodec_get_name(par->codec_id);
    }
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::int64_t samples = 0;
  // Starting at 1 keeps the division at the end defined for a file without sound, which then
  // reports 0 seconds.
  int rate = 1;
  // One packet can yield no frame or several, so this takes frames until the decoder returns a
  // negative code, which covers both "needs more input" and "end of stream".
  auto take = [&](AVCodecContext* c) {
    while (avcodec_receive_frame(c, frame) >= 0) {
      if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
        // nb_samples counts samples per channel, so dividing by the rate gives seconds whether the
        // track is mono or stereo.
        samples += frame->nb_samples;
        rate = frame->sample_rate;
        continue;
      }
      ++v.frames;
      // Replaced for each frame, so after draining it holds the last one in display order.
      v.last = engine::Image(frame->width, frame->height);
      // Source and target have the same size: only the pixel format is converted, to the RGBA
      // layout that LumaPsnr and the screenshot use.
      SwsContext* sws = sws_getContext(
          frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
          frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      std::uint8_t* dst[1] = {v.last.rgba.data()};
      int stride[1] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
      sws_freeContext(sws);
    }
  };
  while (av_read_frame(in, packet) >= 0) {
    if (AVCodecContext* c = codecs[packet->stream_index]) {
      avcodec_send_packet(c, packet);
      take(c);
    }
    av_packet_unref(packet);
  }
  for (AVCodecContext*& c : codecs)
    if (c) {
      // A null packet tells the decoder that the input has ended, so it gives up the frames it was
      // holding back. Without it the last ones could be missing, and both the frame count and
      // v.last would be wrong.
      avcodec_send_packet(c, nullptr);
      take(c);
      // The loop variable is a reference, so freeing also clears the entry in the array.
      avcodec_free_context(&c);
    }
  v.audioSeconds = static_cast<double>(samples) / rate;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&in);
  return v;
}

TEST_F(RecordTest, AVideoHoldsEveryFrameTheSoundOfTheRunAndTheScreenshotsPicture) {
  struct Case {
    const char* file;
    const char* videoCodec;
    const char* audioCodec;
  };
  for (const Case& c : {Case{"round.mp4", "h264", "aac"}, Case{"round.webm", "vp9", "opus"}}) {
    SCOPED_TRACE(c.file);
    fs::path video = dir / c.file, shot = dir / "last.png";
    // Video and screenshot come from one run, so their last pictures can be compared. At 60 frames
    // a second, 120 frames are the 2.0 s expected below.
    Outcome r = Program("--headless --seed 5 --frames 120 --record-size 270x480 --record " +
                        video.string() + " --screenshot " + shot.string() + Prefs());
    ASSERT_EQ(ExitCode(r.status), 0) << r.err;
    EXPECT_NE(r.out.find("recorded " + video.string() + ": 120 frames, 2.0 s"), std::string::npos)
        << r.out;
    Video v = Decode(video);
    EXPECT_EQ(v.videoCodec, c.videoCodec);
    EXPECT_EQ(v.audioCodec, c.audioCodec);
    EXPECT_EQ(v.width, 270);
    EXPECT_EQ(v.height, 480);
    EXPECT_EQ(v.frames, 120);
    EXPECT_NEAR(v.fps, 60, 0.01);
    // Audio codecs work in whole blocks, so the track may not end exactly with the video; an AAC
    // block of 1024 samples at 48 kHz lasts about 21 ms.
    EXPECT_NEAR(v.audioSeconds, 2.0, 0.05);
    // The last frame of the run is the one the screenshot draws again at exit.
    EXPECT_GE(LumaPsnr(v.last, LoadPng(shot)), 35.0);
    fs::remove(video);
  }
}

TEST_F(RecordTest, TheSoundTrackIsTheMixThePlayerHearsWithItsSwitches) {
  // A run with music and effects switched off records silence; one with them on does not.
  auto loudest = [&](const std::string& prefs) {
    fs::path video = dir / "sound.mp4", file = dir / "prefs.json";
    { std::ofstream(file) << prefs; }
    // The preferences were written in a block of their own, so the stream is closed and flushed
    // before the program starts and reads them.
    Outcome r = Program("--headless --seed 5 --frames 90 --record-size 64x64 --record " +
                        video.string() + Prefs());
    EXPECT_EQ(ExitCode(r.status), 0) << r.err;
    AVFormatContext* in = nullptr;
    float peak = 0;
    if (avformat_open_input(&in, video.c_str(), nullptr, nullptr) < 0) return peak;
    avformat_find_stream_info(in, nullptr);
    int stream = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(in->streams[stream]->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, in->streams[stream]->codecpar);
    avcodec_open2(c, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Keeps the largest absolute sample of the decoder's first data plane, read as floats; full
    // scale is 1.
    while (av_read_frame(in, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(c, packet) >= 0)
        while (avcodec_receive_frame(c, frame) >= 0)
          for (int k = 0; k < frame->nb_samples; ++k)
            peak = std::max(peak, std::fabs(reinterpret_cast<const float*>(frame->data[0])[k]));
      av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    avformat_close_input(&in);
    fs::remove(file);
    return peak;
  };
  EXPECT_GT(loudest("{}"), 0.1f);
  // In these keys 1 means switched off, so this is the silent run, while the empty object above
  // leaves both on. The limit is not zero because lossy coding may leave a faint residue.
  EXPECT_LT(loudest(R"({"musicBool": 1, "sfxBool": 1})"), 0.001f);
}

TEST_F(RecordTest, TheRecordButtonRecordsTheWindowIntoTheVideosFolderWithoutItsDot) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path log = dir / "log.txt";
  // No desktop folder list: the videos folder is ~/Videos.
  const std::string cmd = "HOME=" + dir.string() +
                          " XDG_CONFIG_HOME= ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "
                          "xvfb-run -a -s '-screen 0 1280x1024x24' " +
                          std::string(RPS_BINARY) +
                          " --seed 5 --frames 200 --click 'Record Button@30' --click "
                          "'Record Button@150' --log-level info" +
                          Prefs() + " >" + log.string() + " 2>&1";
  // The raw status is compared, so a non-zero exit and a death by signal both fail here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const fs::path folder = dir / "Videos" / "RPS Arena";
  std::vector<fs::path> videos;
  // Iterating a missing folder would throw; with this check the count below fails instead and
  // prints the program's log.
  if (fs::is_directory(folder))
    for (const auto& e : fs::directory_iterator(folder)) videos.push_back(e.path());
  // The click at frame 30 starts the recording and the one at 150 ends it, so exactly one file is
  // expected.
  ASSERT_EQ(videos.size(), 1u) << text.str();
  const std::string name = videos[0].filename().string();
  EXPECT_NE(name.find(" seed "), std::string::npos) << name;
  EXPECT_EQ(videos[0].extension(), ".mp4");
  EXPECT_NE(text.str().find("saved " + videos[0].string()), std::string::npos) << text.str();
  // Frames 31 to 150, two seconds of the game: a frame the window did not draw (a slow display
  // runs several game frames for one) or could not hand over in time is left out, not waited
  // for, and the frame before stays on screen for it.
  Video v = Decode(videos[0]);
  EXPECT_GE(v.frames, 1);
  EXPECT_LE(v.frames, 120);
  EXPECT_NEAR(v.videoSeconds, 2.0, 0.1);
  EXPECT_NEAR(v.audioSeconds, 2.0, 0.05);
  // The red dot is drawn at the top left of the window while it records, never in the video.
  int red = 0;
  for (int y = 0; y < v.last.height / 8; ++y)
    for (int x = 0; x < v.last.width / 4; ++x) {
      engine::Rgba8 p = v.last.At(x, y);
      // The margins allow for colours shifted by lossy coding: (200, 40, 40) counts as red, (200,
      // 120, 60) does not.
      if (p.r > 180 && p.g < 90 && p.b < 90) ++red;
    }
  EXPECT_EQ(red, 0);
}

#endif  // RPS_HAVE_FFMPEG

struct Gif {
  int width = 0, height = 0, images = 0, centiseconds = 0;
  engine::Image last;  // the screen after the last image, as RGBA
};

// Rebuilds the screen as a viewer would, painting each image over the ones before it, and adds up
// their delays. A file that cannot be opened or read leaves every field at zero.
Gif DecodeGif(const fs::path& path) {
  Gif g;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return g;
  if (DGifSlurp(gif) == GIF_OK) {
    g.width = gif->SWidth;
    g.height = gif->SHeight;
    g.images = gif->ImageCount;
    g.last = engine::Image(g.width, g.height);
    for (int k = 0; k < gif->ImageCount; ++k) {
      const SavedImage& image = gif->SavedImages[k];
      GraphicsControlBlock gcb{};
      DGifSavedExtensionToGCB(gif, k, &gcb);
      g.centiseconds += gcb.DelayTime;
      // An image's own palette takes precedence over the one shared by the file.
      const ColorMapObject* map =
          image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      // An image may cover just part of the screen. Its raster is indexed by its own width, then
      // shifted: pixel (3, 2) of an image at (10, 20) lands on (13, 22).
      const GifImageDesc& d = image.ImageDesc;
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
          const int index = image.RasterBits[y * d.Width + x];
          if (index == gcb.TransparentColor) continue;  // the frame before shows through
          const GifColorType& c = map->Colors[index];
          g.last.Set(d.Left + x, d.Top + y, {c.Red, c.Green, c.Blue, 255});
        }
    }
  }
  DGifCloseFile(gif, &error);
  return g;
}

TEST_F(RecordTest, AGifHoldsTheRunsTimeAndEachPictureWithinItsPalette) {
  fs::path video = dir / "round.gif", shot = dir / "last.png";
  // 119 frames: the last at 30 frames a second is frame 118, the screenshot's.
  Outcome r = Program("--headless --seed 5 --frames 119 --record-size 270x480 --record " +
                      video.string() + " --screenshot " + shot.string() + Prefs());
  // Every second frame is kept, 0, 2, ... 118, which makes 60 pictures and 2.0 s at 30 a second.
  ASSERT_EQ(ExitCode(r.status), 0) << r.err;
  EXPECT_NE(r.out.find("60 frames, 2.0 s, 270 x 480 at 30 frames a second"), std::string::npos)
      << r.out;
  Gif g = DecodeGif(video);
  EXPECT_EQ(g.width, 270);
  EXPECT_EQ(g.height, 480);
  // Unchanged frames lengthen the one before instead of repeating it.
  EXPECT_GT(g.images, 1);
  EXPECT_LE(g.images, 60);
  // A thirtieth of a second is 3.33 hundredths and GIF delays are whole numbers. Rounding each to
  // 3 would total 180, so the exact 200 shows that the remainders are carried along.
  EXPECT_EQ(g.centiseconds, 200);
  // Each pixel is the colour of its palette cell: within a cell's width of the screenshot's.
  engine::Image png = LoadPng(shot);
  // This has to stop the test, because the loop below indexes both buffers by the size of the
  // first.
  ASSERT_EQ(png.rgba.size(), g.last.rgba.size());
  std::size_t far = 0;
  for (std::size_t i = 0; i < png.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(png.rgba[i + k] - g.last.rgba[i + k]) > 8) ++far;
  // far counts colour channels, so one pixel can add three. With 270 x 480 = 129,600 pixels, fewer
  // than 1,296 channels may be off.
  EXPECT_LT(static_cast<double>(far) / (png.rgba.size() / 4), 0.01);
  EXPECT_GE(LumaPsnr(g.last, png), 35.0);
}

TEST_F(RecordTest, AKilledRecordingLeavesNoFileUnderTheTargetName) {
  fs::path video = dir / "killed.gif";
  // Forked directly, not started through Program, because the test needs the child's process id to
  // kill it.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // These strings must outlive the execl call that takes their pointers. execl returns only on
    // failure, and _exit then ends the child without running the exit handlers it shares with the
    // test program.
    std::string path = video.string(), prefs = (dir / "prefs.json").string();
    ::execl(RPS_BINARY, RPS_BINARY, "--headless", "--frames", "100000", "--record-size", "64x64",
            "--record", path.c_str(), "--prefs", prefs.c_str(), "--log-level", "error",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Killed once it is well into writing: the temporary file has grown.
  bool writing = false;
  // Waits at most 400 x 25 ms = 10 s. The run is given 100,000 frames so that it is still going
  // when the kill comes.
  for (int k = 0; k < 400 && !writing; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    for (const std::string& name : Files())
      writing = writing || (name.rfind(".killed.gif.", 0) == 0 && fs::file_size(dir / name) > 0);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked after the child is killed and reaped, so a failure leaves no process behind. Without
  // this check, a run that never began to write would pass the test.
  EXPECT_TRUE(writing);
  EXPECT_FALSE(fs::exists(video));
}

TEST_F(RecordTest, AFileThatCannotBeCompletedIsAnErrorAndNoFile) {
  // A file size limit stands in for a full disk: the writes fail part way through the run.
  fs::path video = dir / "full.gif";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 16 KiB as both soft and hard limit, set in the child alone. Limits and ignored signals
    // survive execl, so in the program a write past the limit returns an error instead of ending
    // it by SIGXFSZ.
    rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string path = video.string(), prefs = (dir / "prefs.json").string();
    // The program's standard output is discarded; its errors still reach the test's output.
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(RPS_BINARY, RPS_BINARY, "--headless", "--frames", "600", "--record-size", "256x256",
            "--record", path.c_str(), "--prefs", prefs.c_str(), "--log-level", "error",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Code 1 is a failure during the run; options refused beforehand give 2. Death by a signal would
  // show as -1.
  EXPECT_EQ(ExitCode(status), 1);
  EXPECT_FALSE(fs::exists(video));
  // Stricter than after a kill: the program was able to clean up, so the temporary file must be
  // gone as well.
  EXPECT_TRUE(Files().empty());
}

TEST_F(RecordTest, BadNamesSizesAndRatesAreRefusedBeforeTheRun) {
  struct Case {
    std::string args;
    std::string message;
  };
  const std::string d = dir.string();
  // Each row breaks one rule and leaves the rest in order: 271x480 is large enough but odd, 8x8 is
  // even but too small, and a rate of 30 is valid yet has no --record to go with.
  const std::vector<Case> cases = {
      {"--record " + d + "/round.avi", "must be a file name ending in .mp4, .webm or .gif"},
      {"--record " + d + "/round", "must be a file name ending in .mp4, .webm or .gif"},
      {"--record " + d + "/missing/round.mp4", "does not exist"},
      {"--record " + d, "must be a file name ending in"},
      {"--record " + d + "/r.mp4 --record-size 271x480", "must be even"},
      {"--record " + d + "/r.mp4 --record-size 270", "must be WxH"},
      {"--record " + d + "/r.mp4 --record-size 8x8", "a whole number from 16 to 7,680"},
      {"--record " + d + "/r.mp4 --record-fps 50", "must be 30 or 60"},
      {"--record " + d + "/r.gif --record-fps 60", "does not go with a GIF"},
      {"--record-fps 30", "go with --record"},
      {"--record " + d + "/r.mp4 --screenshot " + d + "/r.mp4", "name the same file"},
  };
  const bool video = engine::RecordFormatAvailable(engine::RecordFormat::Mp4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Without FFmpeg an MP4 is refused for that before anything else.
    if (!video && c.args.find(".mp4") != std::string::npos) continue;
    Outcome r = Program("--headless --frames 5 " + c.args + Prefs());
    EXPECT_EQ(ExitCode(r.status), 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one line of error output: the message, with no usage text or further complaints
    // after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The refusal must come before any output is opened, so not even a temporary file may be
    // there.
    EXPECT_TRUE(Files().empty());
  }
  if (!video) {
    Outcome r = Program("--headless --frames 5 --record " + d + "/r.mp4" + Prefs());
    EXPECT_EQ(ExitCode(r.status), 2);
    EXPECT_NE(r.err.find("MP4 recording is not available in this build"), std::string::npos)
        << r.err;
  }
}

}  // namespace
