// The game as a desktop application: the remembered window, the icon and the install tree.
#include "app/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/host/window.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/image.h"
#include "engine/render/image_decode.h"

namespace {

namespace fs = std::filesystem;

// The folder is emptied first, since a test that stops at an ASSERT leaves its own behind and a
// later process can get the same id.
fs::path TempDir(const std::string& what) {
  fs::path dir = fs::temp_directory_path() / ("rps-" + what + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened gives an empty string, not an error, so this can be used in failure
// messages before the file is known to exist.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Asks the shell whether the tool can be found, so that a test can skip itself or leave out a
// check on a machine without it.
bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The first window fits the screen in the screen's own shape, and never below the minimum size
// where the screen has room for it.
TEST(WindowState, TheFirstWindowFitsTheScreenInItsShape) {
  struct Case {
    int screenW, screenH, w, h;
  };
  const Case cases[] = {
      {1920, 1080, 1632, 918},  // wide: 16:9 at 85 % of the height
      {1600, 900, 1360, 765},
      {800, 600, 760, 510},  // narrower than 16:9: the width of the screen, still wide
      {1024, 768, 972, 652},
      {1080, 1920, 918, 1632},  // tall: 9:16
      {500, 400, 480, 400},     // small screen: the minimum width, the screen's height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + " x " + std::to_string(c.screenH));
    engine::Window::Size s = engine::Window::FittingSize(c.screenW, c.screenH, 480, 480);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
}

TEST(WindowState, RoundTripsThroughTheStore) {
  struct Case {
    app::WindowState saved;
    app::WindowState loaded;
  };
  // The position may be negative and must survive as it is. A width of 40 is refused, and then
  // both sides load as 0 while the position stays, so a size of 0 by 0 stands for no remembered
  // size.
  for (Case c : {Case{{10, 20, 600, 900, false}, {10, 20, 600, 900, false}},
                 Case{{-300, 5, 1920, 1080, true}, {-300, 5, 1920, 1080, true}},
                 Case{{1, 2, 40, 900, false}, {1, 2, 0, 0, false}},  // too small to be a window
                 Case{{0, 0, 0, 0, false}, {0, 0, 0, 0, false}}}) {  // nothing to remember
    // A new store for each case, so that values saved by the one before cannot show through.
    engine::MemoryPrefsStore prefs;
    app::SaveWindowState(prefs, c.saved);
    app::WindowState got = app::LoadWindowState(prefs);
    EXPECT_EQ(got.x, c.loaded.x);
    EXPECT_EQ(got.y, c.loaded.y);
    EXPECT_EQ(got.width, c.loaded.width);
    EXPECT_EQ(got.height, c.loaded.height);
    EXPECT_EQ(got.fullscreen, c.loaded.fullscreen);
  }
}

// A real window under a virtual display: a second run opens at the size the store holds, and
// saves where it was at exit, with the collection it showed.
TEST(WindowState, TheWindowComesBackAtItsSizeAndTheCollectionStays) {
  if (!Have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = TempDir("window-state");
  fs::path prefs = dir / "prefs.json", shot = dir / "shot.png", log = dir / "log.txt";
  auto run = [&](const std::string& extra) {
    std::string cmd =
        "xvfb-run -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 "
        "SDL_AUDIODRIVER=dummy " +
        std::string(RPS_BINARY) + " --frames 90 --prefs " + prefs.string() + " --screenshot " +
        shot.string() + " " + extra + " >" + log.string() + " 2>&1";
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("--click 'Next Collection@30'"), 0) << ReadText(log);
  auto first = nlohmann::json::parse(ReadText(prefs));
  ASSERT_TRUE(first.contains("windowWidth")) << first.dump();
  EXPECT_GT(first["windowWidth"].get<int>(), 100);
  EXPECT_EQ(first["windowFullscreen"].get<int>(), 0);
  ASSERT_TRUE(first.contains("collectionName"));
  std::string collection = first["collectionName"];

  first["windowWidth"] = 520;
  first["windowHeight"] = 700;
  std::ofstream(prefs) << first.dump();
  ASSERT_EQ(run(""), 0) << ReadText(log);
  std::vector<std::uint8_t> bytes;
  engine::Image image;
  ASSERT_TRUE(engine::ReadFileBytes(shot.string(), bytes));
  ASSERT_TRUE(engine::DecodeImage(bytes, image));
  EXPECT_EQ(image.width, 520);
  EXPECT_EQ(image.height, 700);
  auto second = nlohmann::json::parse(ReadText(prefs));
  EXPECT_EQ(second["windowWidth"].get<int>(), 520);
  EXPECT_EQ(second["windowHeight"].get<int>(), 700);
  EXPECT_EQ(second["collectionName"], collection);

  // A remembered size below the minimum, or beyond the screen, comes back within both.
  second["windowWidth"] = 300;
  second["windowHeight"] = 2000;
  std::ofstream(prefs) << second.dump();
  ASSERT_EQ(run(""), 0) << ReadText(log);
  ASSERT_TRUE(engine::ReadFileBytes(shot.string(), bytes));
  ASSERT_TRUE(engine::DecodeImage(bytes, image));
  EXPECT_EQ(image.width, 480);
  EXPECT_EQ(image.height, 1024);
  fs::remove_all(dir);
}

TEST(Desktop, IconIsOpaqueInsideTransparentAtTheCornersAndShowsThreeColours) {
  engine::Image icon = app::AppIcon(64);
  ASSERT_EQ(icon.width, 64);
  EXPECT_EQ(icon.At(0, 0).a, 0);
  EXPECT_EQ(icon.At(32, 4).a, 255);
  // One point lies on the middle axis and two are mirrored about it, 13 pixels to each side of 32.
  // The checks compare channels loosely instead of naming exact colours, so the shades can change
  // a little without failing.
  engine::Rgba8 rock = icon.At(32, 19), paper = icon.At(19, 42), scissors = icon.At(45, 42);
  EXPECT_GT(paper.r, 200);
  EXPECT_GT(scissors.r, scissors.g + 80);
  EXPECT_LT(rock.r, paper.r);
}

// The manual page names every option of --help and no other, and the version of the build.
TEST(Desktop, TheManualPageKeepsInStepWithHelp) {
  fs::path dir = TempDir("man");
  ASSERT_EQ(
      std::system((std::string(RPS_BINARY) + " --help >" + (dir / "help.txt").string()).c_str()),
      0);
  // Option names: "--name-of-it" in the help, "\-\-name\-of\-it" in the page's roff.
  auto options = [](std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    std::set<std::string> found;
    const std::regex option("--([a-z]+(-[a-z]+)*)");
    for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m)
      found.insert((*m)[1]);
    return found;
  };
  const std::string page = ReadText(fs::path(RPS_SOURCE_DIR) / "desktop" / "rps-arena.6");
  const std::set<std::string> inHelp = options(ReadText(dir / "help.txt"));
  EXPECT_GT(inHelp.size(), 20u);
  EXPECT_EQ(options(page), inHelp);
  EXPECT_NE(page.find("\"RPS Arena " RPS_VERSION "\""), std::string::npos) << "the version";
  if (Have("man")) {
    std::string cmd = "MANWIDTH=80 man -l " +
                      (fs::path(RPS_SOURCE_DIR) / "desktop" / "rps-arena.6").string() + " >" +
                      (dir / "man.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(ReadText(dir / "man.txt").find("--headless"), std::string::npos)
        << ReadText(dir / "man.txt");
  }
  fs::remove_all(dir);
}

// `cmake --install` into a fresh prefix: the program, a valid desktop entry and AppStream file,
// the manual page, the copyright and the icon sizes.
TEST(Desktop, InstallTreeHoldsTheProgramTheDesktopEntryAndTheIcons) {
  if (!Have("cmake")) GTEST_SKIP() << "cmake is not on the path";
  fs::path prefix = TempDir("install");
  std::string cmd = "cmake --install " + std::string(RPS_BUILD_DIR) + " --prefix " +
                    prefix.string() + " >" + (prefix / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(prefix / "log.txt");
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "rps-arena"));
  fs::path entry = prefix / "share" / "applications" / "rps-arena.desktop";
  ASSERT_TRUE(fs::is_regular_file(entry));
  EXPECT_NE(ReadText(entry).find("Exec=rps-arena"), std::string::npos);
  if (Have("desktop-file-validate")) {
    EXPECT_EQ(std::system(("desktop-file-validate " + entry.string()).c_str()), 0);
  }
  // Name and Comment in each of the game's ten languages.
  const std::string text = ReadText(entry);
  for (const char* lang : {"ru", "tr", "es", "fr", "de", "it", "ja", "ko", "zh_CN"}) {
    EXPECT_NE(text.find(std::string("Name[") + lang + "]="), std::string::npos) << lang;
    EXPECT_NE(text.find(std::string("Comment[") + lang + "]="), std::string::npos) << lang;
  }
  fs::path metainfo = prefix / "share" / "metainfo" / "rps-arena.metainfo.xml";
  ASSERT_TRUE(fs::is_regular_file(metainfo));
  if (Have("appstreamcli")) {
    std::string cmd = "appstreamcli validate --no-net " + metainfo.string() + " >" +
                      (prefix / "appstream.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadText(prefix / "appstream.txt");
  }
  EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "man" / "man6" / "rps-arena.6"));
  EXPECT_NE(ReadText(prefix / "share" / "doc" / "rps-arena" / "copyright").find("License: Expat"),
            std::string::npos);
  for (int size : {32, 48, 64, 128, 256}) {
    std::string n = std::to_string(size);
    fs::path png =
        prefix / "share" / "icons" / "hicolor" / (n + "x" + n) / "apps" / "rps-arena.png";
    std::vector<std::uint8_t> bytes;
    engine::Image image;
    ASSERT_TRUE(engine::ReadFileBytes(png.string(), bytes)) << png;
    ASSERT_TRUE(engine::DecodeImage(bytes, image)) << png;
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.height, size);
  }
  fs::remove_all(prefix);
}

// The Debian package: a stripped program, the copyright, and a description of several lines.
TEST(Desktop, TheDebianPackageHoldsAStrippedProgramTheCopyrightAndALongDescription) {
  if (!Have("cpack") || !Have("dpkg-deb") || !Have("readelf")) GTEST_SKIP() << "no packaging tools";
  fs::path dir = TempDir("deb");
  std::string cmd = "cpack -G DEB --config " + std::string(RPS_BUILD_DIR) +
                    "/CPackConfig.cmake -B " + dir.string() + " >" + (dir / "log.txt").string() +
                    " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir / "log.txt");
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << ReadText(dir / "log.txt");
  fs::path tree = dir / "tree";
  ASSERT_EQ(std::system(("dpkg-deb -x " + deb.string() + " " + tree.string() + " && dpkg-deb -f " +
                         deb.string() + " Description >" + (dir / "description.txt").string())
                            .c_str()),
            0);
  const std::string description = ReadText(dir / "description.txt");
  EXPECT_GE(std::count(description.begin(), description.end(), '\n'), 8) << description;
  EXPECT_TRUE(fs::is_regular_file(tree / "usr" / "share" / "doc" / "rps-arena" / "copyright"));
  EXPECT_TRUE(fs::is_regular_file(tree / "usr" / "share" / "metainfo" / "rps-arena.metainfo.xml"));
  // No symbol table is left in the program.
  ASSERT_TRUE(fs::is_regular_file(tree / "usr" / "bin" / "rps-arena"));
  EXPECT_NE(std::system(("readelf -S " + (tree / "usr" / "bin" / "rps-arena").string() +
                         " | grep -q '\\.symtab'")
                            .c_str()),
            0);
  fs::remove_all(dir);
}

}  // namespace
