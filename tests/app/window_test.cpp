// The real window under a virtual X server: the game draws, takes a click through the window's
// own event queue and writes a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/image.h"
#include "engine/render/image_decode.h"

namespace {

namespace fs = std::filesystem;

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The game under a virtual X server with `args`; `then` runs in the shell beside it, with the
// game's process id in \$pid (escaped: the line passes through one more shell). Returns the
// exit status and what the game wrote.
std::pair<int, std::string> RunUnderXvfb(const fs::path& dir, const std::string& args,
                                         const std::string& then = "") {
  const fs::path log = dir / "log.txt";
  // System libraries behind the display and sound keep a few allocations until exit; the leak
  // checker would report them as ours.
  const std::string game = "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                           std::string(RPS_BINARY) + " --log-level info " + args + " >" +
                           log.string() + " 2>&1";
  const std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c \"" + game +
                          " & pid=\\$!; " + then + " wait \\$pid\"";
  const int status = std::system(cmd.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return {status, text.str()};
}

// The PNG at `path`, decoded.
engine::Image ReadPng(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  engine::Image image;
  EXPECT_TRUE(engine::ReadFileBytes(path.string(), bytes, &error)) << error;
  EXPECT_TRUE(bytes.empty() || engine::DecodeImage(bytes, image, &error)) << error;
  return image;
}

TEST(Window, PlaysTakesAClickAndWritesAScreenshot) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("rps-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "shot.png";
  auto [status, text] =
      RunUnderXvfb(dir, "--frames 300 --click 'Next Collection@120' --prefs " +
                            (dir / "prefs.json").string() + " --screenshot " + shot.string());
  ASSERT_EQ(status, 0) << text;
  EXPECT_NE(text.find("ManWin | Win | WIN name = NULL"), std::string::npos) << text;

  engine::Image image = ReadPng(shot);
  EXPECT_GT(image.width, 100);
  std::set<std::uint32_t> colours;
  for (std::size_t k = 0; k + 3 < image.rgba.size(); k += 4 * 97)
    colours.insert(image.rgba[k] << 16 | image.rgba[k + 1] << 8 | image.rgba[k + 2]);
  EXPECT_GT(colours.size(), 10u);
  fs::remove_all(dir);
}

// Closing the window (a termination signal reaches the game as the same close request) still
// writes the screenshot of the last frame.
TEST(Window, ClosingTheWindowWritesTheScreenshot) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("rps-window-close-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "closed.png";
  auto [status, text] = RunUnderXvfb(
      dir, "--prefs " + (dir / "prefs.json").string() + " --screenshot " + shot.string(),
      "sleep 3; kill -TERM \\$pid;");
  ASSERT_EQ(status, 0) << text;
  EXPECT_GT(ReadPng(shot).width, 100) << text;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A picture file dropped on the window opens the collection browser with the picture's tile in it.
TEST(Window, ADroppedPictureShowsAsATile) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("rps-drop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path picture = dir / "magenta.png", shot = dir / "shot.png";
  engine::Image magenta(64, 64);
  for (std::size_t k = 0; k < magenta.rgba.size(); k += 4) {
    magenta.rgba[k] = 255;
    magenta.rgba[k + 2] = 255;
    magenta.rgba[k + 3] = 255;
  }
  ASSERT_TRUE(engine::SavePng(magenta, picture.string()));
  auto [status, text] =
      RunUnderXvfb(dir, "--frames 120 --drop " + picture.string() + "@30 --prefs " +
                            (dir / "prefs.json").string() + " --user-data " +
                            (dir / "kept").string() + " --screenshot " + shot.string());
  ASSERT_EQ(status, 0) << text;
  EXPECT_NE(text.find("imported magenta.png: 100 × 100 tile, images take 16 KB"), std::string::npos)
      << text;

  engine::Image image = ReadPng(shot);
  // Nothing else in the game is pure magenta: the tile is on screen.
  int tilePixels = 0;
  for (std::size_t k = 0; k + 3 < image.rgba.size(); k += 4)
    if (image.rgba[k] > 240 && image.rgba[k + 1] < 16 && image.rgba[k + 2] > 240) ++tilePixels;
  EXPECT_GT(tilePixels, 500) << "the dropped picture is not on screen";
  fs::remove_all(dir);
}

}  // namespace
