// The real window under a virtual X server: the game draws, takes a click through the window's
// own event queue and writes a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/render/image.h"
#include "engine/render/image_decode.h"

namespace {

namespace fs = std::filesystem;

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(Window, PlaysTakesAClickAndWritesAScreenshot) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("rps-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "shot.png", log = dir / "log.txt";
  // System libraries behind the display and sound keep a few allocations until exit; the leak
  // checker would report them as ours.
  std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 "
                    "SDL_AUDIODRIVER=dummy " + std::string(RPS_BINARY) +
                    " --frames 300 --click 'Next Collection@120' --prefs " +
                    (dir / "prefs.json").string() + " --screenshot " + shot.string() + " >" +
                    log.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_EQ(status, 0) << text.str();
  EXPECT_NE(text.str().find("ManWin | Win | WIN name = NULL"), std::string::npos) << text.str();

  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(engine::ReadFileBytes(shot.string(), bytes, &error)) << error;
  engine::Image image;
  ASSERT_TRUE(engine::DecodeImage(bytes, image, &error)) << error;
  EXPECT_GT(image.width, 100);
  std::set<std::uint32_t> colours;
  for (std::size_t k = 0; k + 3 < image.rgba.size(); k += 4 * 97)
    colours.insert(image.rgba[k] << 16 | image.rgba[k + 1] << 8 | image.rgba[k + 2]);
  EXPECT_GT(colours.size(), 10u);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A picture file dropped on the window opens the collection browser with the picture's tile in it.
TEST(Window, ADroppedPictureShowsAsATile) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("rps-drop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path picture = dir / "magenta.png", shot = dir / "shot.png", log = dir / "log.txt";
  engine::Image magenta(64, 64);
  for (std::size_t k = 0; k < magenta.rgba.size(); k += 4) {
    magenta.rgba[k] = 255;
    magenta.rgba[k + 2] = 255;
    magenta.rgba[k + 3] = 255;
  }
  ASSERT_TRUE(engine::SavePng(magenta, picture.string()));
  std::string cmd =
      "xvfb-run -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 "
      "SDL_AUDIODRIVER=dummy " +
      std::string(RPS_BINARY) + " --frames 120 --drop " + picture.string() + "@30 --prefs " +
      (dir / "prefs.json").string() + " --user-data " + (dir / "kept").string() + " --screenshot " +
      shot.string() + " >" + log.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_EQ(status, 0) << text.str();
  EXPECT_NE(text.str().find("imported magenta.png: 100 × 100 tile, images take 16 KB"),
            std::string::npos)
      << text.str();

  std::vector<std::uint8_t> bytes;
  engine::Image image;
  ASSERT_TRUE(engine::ReadFileBytes(shot.string(), bytes));
  ASSERT_TRUE(engine::DecodeImage(bytes, image));
  // Nothing else in the game is pure magenta: the tile is on screen.
  int tilePixels = 0;
  for (std::size_t k = 0; k + 3 < image.rgba.size(); k += 4)
    if (image.rgba[k] > 240 && image.rgba[k + 1] < 16 && image.rgba[k + 2] > 240) ++tilePixels;
  EXPECT_GT(tilePixels, 500) << "the dropped picture is not on screen";
  fs::remove_all(dir);
}

}  // namespace
